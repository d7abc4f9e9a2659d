// The media card's window: a popup of its own (class "OrviskMedia") that fades in and out, sizes
// itself to the card, stays in a work area, can be dragged (the place is saved) or sent back under
// the overlay with a right click, and passes clicks to the card's buttons. GUI thread.
#pragma once
#include <windows.h>

extern HWND mediaHwnd;   // class "OrviskMedia"; 0 until created

void createMediaWindow();

// Per animation tick: the card's fade, size, place and alpha.
void updateMediaWin();
// The card shows or still fades (the animation timer keeps running for it).
bool mediaCardActive();
// The card back at its default spot under the overlay, saved as not placed (a right click).
void resetMediaPlace();
