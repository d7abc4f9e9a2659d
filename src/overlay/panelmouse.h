// The panel's mouse: mouse mode on and off, the gestures on the mascot, the toys and the panel
// itself, the menu under the mouse and the cursor over it. GUI thread only.
#pragma once
#include <windows.h>

// Mouse mode on / off.
void enterInteractive();
void exitInteractive();
// WM_SETCURSOR over the panel; true when it set a cursor.
bool onOverlaySetCursor(LPARAM lp);
// Mouse messages of the panel while it takes the mouse (point in panel client coordinates).
void onOverlayMouse(UINT msg, LPARAM lp);
// The panel lost the mouse capture: a gesture still running ends where the cursor is, since its
// button-up will never arrive (a dialog or a task switch took the mouse).
void onOverlayCaptureLost();
// A mouse message routed to the open menu.
void onMenuMouse(UINT msg, int x, int y);
// Clears the gesture state of the panel (drag, stroke, shield check); tests call it.
void resetPlay();
