// The full-screen effects window: fireworks, paper planes and the adventures' drawings.
#pragma once
#include <windows.h>

#include "mascot/fireworks.h"

struct fxRecord {
  HWND wnd = nullptr;  // class "OrviskFX"; 0 until created
  bool shown = false;
  fireworksShow fireworks;
};
extern fxRecord fxState;

void createFXWindow();
// Places the window over the panel's work area when hidden, shows it, and runs the 33 ms timer.
void showFX();
// Lets the next queued paper plane fly in, unless one flies.
void startNextPlane();
// Seven rockets, unless powerSave is on or as many fly as may (the show is then skipped).
void launchFireworks();

// Per frame: the effects window. Whether rockets, sparks, a paper plane, a parcel or an adventure
// move.
void updateFX();
bool fxBusy();

// Paints the whole effects area (w × h) at now into dc, whose pixels are v.
void renderFX(HDC dc, const pixView& v, walkClock::time_point now);
