// Pranks between team mates.
#pragma once
#include <windows.h>

LRESULT CALLBACK prankWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createPrankWindow();
// Shows the next queued prank unless one is still blocked.
void startPrank();
