// Mouse mode, click-through, the shields over every monitor's work area, and the z-order
// upkeep of the program's windows. GUI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "kit/panel.h"

struct painter;

// The shield windows and the raising of our windows after they went down (GUI thread only).
struct shieldRecord {
  int64_t raiseUntilTick = 0;     // the tick up to which our windows are raised every tick
  HWND wnd = nullptr;             // the first shield, made at start-up
  std::vector<HWND> more;         // the shields of further work areas
  HWND prevForeground = nullptr;  // gets the foreground back when the shields go down
};
extern shieldRecord shields;

// Which of panel, walker and visit window take the mouse.
void applyClickThrough();
// Mouse mode on or off (the mouse key in "toggle" key mode).
void toggleMouseMode();
// Registers "OrviskShield" and creates the first shield (start-up).
void createShield();
HWND newShieldWindow();
// The panel takes the mouse while the menu is open or in mouse mode: the shields go up / down.
void grabMouse();
void releaseMouse();
void raiseOurWindows();
void liftAboveOverlay();
// A window of another process lies above the shields.
bool shieldCovered();
LRESULT CALLBACK shieldWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);

// What takes the mouse, as plain rules over what the mascot, the panel and the toys are doing.
struct clickState {
  bool mouseMode, menuOpen, petGrabbed, ovDragging, cookieDragging, ballHeld, guestHeld;
  bool dragArmed, petWalking, petFlying, winPlay, petMode;
};
bool panelTakesMouse(const clickState& s);
bool walkerTakesMouse(const clickState& s);
bool visitTakesMouse(const clickState& s);

// The mouse-mode card at y; returns its height.
int renderMouseCard(const painter& p, int lm, int y, int w);
