#include "pet/ball.h"

#include "app/guard.h"

HWND ballWnd = nullptr;

LRESULT CALLBACK ballWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("ballWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createBallWindow() {}
bool ballHeld() { return false; }

void updateBall() {}
void grabBall() {}
void releaseBall() {}
