#include "team/prank.h"

#include "win/guard.h"

LRESULT CALLBACK prankWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("prankWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createPrankWindow() {}
void startPrank() {}
std::vector<mItem> prankMenuItems() { return {}; }

void updatePrank() {}
bool prankRunning() { return false; }
