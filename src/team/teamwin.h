// A visiting team mate's mascot. Team play is not built: no window is created and no guest comes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "overlay/menu.h"

extern HWND visitWnd;          // class "OrviskVisit"; 0 until created
extern std::string visitMode;  // "held" while the user holds the guest

LRESULT CALLBACK visitWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createVisitWindow();
// Lets the next queued visitor appear.
void startNextVisit();
// While a team mate's mascot visits: the row to steer it, and the guest page.
std::vector<mItem> guestMenuItems();
std::vector<mItem> guestSubMenu();

// Per frame: the visiting guest. Whether a guest visits.
void updateVisit();
bool guestVisiting();
