// Pranks between team mates. Team play is not built: no prank runs and the prank page is empty.
#pragma once
#include <windows.h>

#include <vector>

#include "overlay/menu.h"

LRESULT CALLBACK prankWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createPrankWindow();
// Shows the next queued prank unless one is still blocked.
void startPrank();

// The prank page.
std::vector<mItem> prankMenuItems();

// Per frame: the running prank. Whether one runs.
void updatePrank();
bool prankRunning();
