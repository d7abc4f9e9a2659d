#include "mascot/fx.h"

#include "app/guard.h"

HWND fxWnd = nullptr;

LRESULT CALLBACK fxWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("fxWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createFXWindow() {}
void startNextPlane() {}
void launchFireworks() {}

void updateFX() {}
bool fxBusy() { return false; }
