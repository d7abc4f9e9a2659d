#include "media/mediawin.h"

#include "app/guard.h"

HWND mediaHwnd = nullptr;

LRESULT CALLBACK mediaWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("mediaWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createMediaWindow() {}
void showMediaCard(std::chrono::milliseconds) {}
RECT workAreaAtPoint(int, int) { return RECT{}; }
