// The lucky charm.
#pragma once
#include <windows.h>

LRESULT CALLBACK luckyWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createLuckyWindow();

// Per frame: the lucky charm. Whether it is in flight.
void updateLucky();
bool luckyFlying();
