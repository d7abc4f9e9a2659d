// The toy ball: it lies in the panel, is pulled out and thrown with the mouse, bounces over the
// panel's monitor in a window of its own, and the mascot fetches it. GUI thread only.
#pragma once
#include <windows.h>

#include "mascot/state.h"

extern HWND ballWnd;  // class "OrviskBall"; 0 until created
// Where the ball is: mascot.ball (mascot/state.h).
// The ball is held by the mouse.
bool ballHeld();

void createBallWindow();

// Per frame: the ball flies, rolls or is carried. Picking it up from the panel and letting go.
void updateBall();
void grabBall();
void releaseBall();
