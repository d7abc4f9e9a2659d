#include "media/mediawin.h"

#include "win/guard.h"
#include "win/mailbox.h"
#include "win/win32.h"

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

RECT workAreaIn(const std::vector<monRect>& mons, int x, int y, RECT fallback) {
  for (const monRect& m : mons)
    if (x >= m.full.left && x < m.full.right && y >= m.full.top && y < m.full.bottom) return m.work;
  return fallback;
}

// The kept list: the ladder and the speech bubble ask every frame. The panel's monitor is asked
// only when no monitor holds the point.
RECT workAreaAtPoint(int x, int y) {
  RECT r = workAreaIn(keptMonitors(), x, y, RECT{});
  return IsRectEmpty(&r) ? workAreaOf(overlayHwnd) : r;
}

void updateMediaWin() {}
bool mediaCardActive() { return false; }
