// The full-screen effects layer: fireworks and paper planes.
#pragma once
#include <windows.h>

extern HWND fxWnd;  // class "OrviskFX"; 0 until created

LRESULT CALLBACK fxWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createFXWindow();
// Lets the next queued paper plane fly in, unless one flies.
void startNextPlane();
// Seven rockets, unless powerSave is on.
void launchFireworks();

// Per frame: the effects window. Whether rockets, sparks, a paper plane or a parcel move.
void updateFX();
bool fxBusy();
