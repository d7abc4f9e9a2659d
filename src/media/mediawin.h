// The now-playing card.
#pragma once
#include <windows.h>

#include <chrono>

extern HWND mediaHwnd;  // class "OrviskMedia"; 0 until created

LRESULT CALLBACK mediaWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createMediaWindow();
// Shows the card for d (never shortening an earlier end).
void showMediaCard(std::chrono::milliseconds d);
// Work area of the monitor at (x, y), else of the panel's monitor.
RECT workAreaAtPoint(int x, int y);
