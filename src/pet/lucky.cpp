#include "pet/lucky.h"

#include "app/guard.h"

LRESULT CALLBACK luckyWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("luckyWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createLuckyWindow() {}

void updateLucky() {}
bool luckyFlying() { return false; }
