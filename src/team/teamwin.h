// A visiting team mate's mascot.
#pragma once
#include <windows.h>

#include <string>

extern HWND visitWnd;          // class "OrviskVisit"; 0 until created
extern std::string visitMode;  // "held" while the user holds the guest

LRESULT CALLBACK visitWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createVisitWindow();
// Lets the next queued visitor appear.
void startNextVisit();
