// The ladder the mascot climbs.
#pragma once
#include <windows.h>

extern HWND ladderWnd;  // class "OrviskLadder"; 0 until created
extern bool ladderUp;   // the ladder shows (the panel sits right below it)

LRESULT CALLBACK ladderWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createLadder();
