// The mascot's own window on the desktop and its walks over the monitors.
#pragma once
#include <windows.h>

#include <string>

extern HWND walkerWnd;     // class "OrviskWalker"; 0 until created
extern bool petWalking;    // a planned walk runs
extern bool petGrabbed;    // held by the mouse
extern bool petFlying;     // flying after a throw

LRESULT CALLBACK walkWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createWalker();

// The mascot's pixel unit in screen pixels (walkSize clamped 2..6 times the display scale).
int walkUnit();

// A stroll over the monitors; force skips "strolls on and due".
void startWalk(bool force);

// The sign "✔ Fertig!" with the latest finished session's name, for 4 s.
void importantWhileAway();

// Per frame: the walker window.
void updateWalker();
