// The toy ball.
#pragma once
#include <windows.h>

extern HWND ballWnd;  // class "OrviskBall"; 0 until created
extern int ballState;  // 0 while the ball lies in the panel
// The ball is held by the mouse.
bool ballHeld();

LRESULT CALLBACK ballWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createBallWindow();

// Per frame: the ball flies, rolls or is carried. Picking it up from the panel and letting go.
void updateBall();
void grabBall();
void releaseBall();
