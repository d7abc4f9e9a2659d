// Pet mode: the mascot lives on the desktop and the panel travels beside it. GUI thread.
#pragma once
#include <windows.h>

#include <utility>

// Applies the petMode setting to the mascot when it changed. Called by refresh.
void syncPetMode();
// The panel's top-left in pet mode for a panel of w x h pixels.
POINT petOverlayPos(int w, int h);
// A panel position chosen by dragging in pet mode with the menu open; openMenu clears moved.
struct petPanelRecord {
  bool moved = false;
  POINT pos{};
};
extern petPanelRecord petPanel;

// Per frame: the free mascot in pet mode. Pet mode on and the pet resting (not walking, held,
// flying, away, playing on a window, on the UFO or in the bin).
void updatePet();
bool petIdle();

// The walker's mouse messages (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_RBUTTONUP).
void onPetMouse(UINT msg);
// The walker lost the mouse capture while the mascot was held or about to be: it is let go there.
void onPetCaptureLost();

// Riding a window the user moves.
extern HWND rideWnd;
// The window's visible frame and whether it is usable (visible, not minimised, not empty).
std::pair<RECT, bool> liveWindowRect(HWND w);
// Per frame while the pet is idle: true when the ride ended in a fall.
bool petRide();
