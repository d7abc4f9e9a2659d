#include "mascot/ladder.h"

#include "app/guard.h"

HWND ladderWnd = nullptr;
bool ladderUp = false;

LRESULT CALLBACK ladderWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("ladderWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createLadder() {}
