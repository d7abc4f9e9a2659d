// The media card's window: a popup of its own (class "OrviskMedia") that fades in and out, sizes
// itself to the card, stays in a work area, can be dragged (the place is saved) or sent back under
// the overlay with a right click, and passes clicks to the card's buttons. Also the work area at a
// point, which the ladder and the speech bubble use. GUI thread.
#pragma once
#include <windows.h>

#include <chrono>
#include <vector>

#include "mascot/worldmon.h"

extern HWND mediaHwnd;   // class "OrviskMedia"; 0 until created
extern double mediaFade;  // 0 hidden … 1 fully shown

void createMediaWindow();
// Work area of the monitor at (x, y), else of the panel's monitor. The monitors as keptMonitors
// has them. GUI thread.
RECT workAreaAtPoint(int x, int y);
// The rule over a given monitor list: the work area of the first monitor whose rectangle holds
// the point (right and bottom edges excluded, as the system counts them), else the fallback.
RECT workAreaIn(const std::vector<monRect>& mons, int x, int y, RECT fallback);

// Per animation tick: the card's fade, size, place and alpha.
void updateMediaWin();
// The card shows or still fades (the animation timer keeps running for it).
bool mediaCardActive();
// The card back at its default spot under the overlay, saved as not placed (a right click).
void resetMediaPlace();
