// The flying saucer.
#pragma once
#include <windows.h>

LRESULT CALLBACK ufoWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createUFOWindow();
