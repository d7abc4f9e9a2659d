// The now-playing card and the work area at a point. The card is not built: it never shows; the
// work-area rules serve the ladder and the speech bubble.
#pragma once
#include <windows.h>

#include <chrono>
#include <vector>

#include "mascot/worldmon.h"

extern HWND mediaHwnd;  // class "OrviskMedia"; 0 until created

LRESULT CALLBACK mediaWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createMediaWindow();
// Shows the card for d (never shortening an earlier end).
void showMediaCard(std::chrono::milliseconds d);
// Work area of the monitor at (x, y), else of the panel's monitor. The monitors as keptMonitors
// has them. GUI thread.
RECT workAreaAtPoint(int x, int y);
// The rule over a given monitor list: the work area of the first monitor whose rectangle holds
// the point (right and bottom edges excluded, as the system counts them), else the fallback.
RECT workAreaIn(const std::vector<monRect>& mons, int x, int y, RECT fallback);

// Per frame: the media card's fade and position. Whether the card shows or still fades.
void updateMediaWin();
bool mediaCardActive();
