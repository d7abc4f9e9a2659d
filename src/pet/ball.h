// The toy ball.
#pragma once
#include <windows.h>

#include "mascot/state.h"

extern HWND ballWnd;  // class "OrviskBall"; 0 until created
// Where the ball is: mascot.ball (mascot/state.h).
// The ball is held by the mouse.
bool ballHeld();

LRESULT CALLBACK ballWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createBallWindow();

// Per frame: the ball flies, rolls or is carried. Picking it up from the panel and letting go.
void updateBall();
void grabBall();
void releaseBall();
