#include "mascot/walker.h"

#include "app/guard.h"

HWND walkerWnd = nullptr;
bool petWalking = false;
bool petGrabbed = false;
bool petFlying = false;

LRESULT CALLBACK walkWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("walkWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createWalker() {}
int walkUnit() { return 3; }
void startWalk(bool) {}
void importantWhileAway() {}

void updateWalker() {}
