#include "team/teamwin.h"

#include "win/guard.h"
#include "win/mailbox.h"

HWND visitWnd = nullptr;
std::string visitMode;

namespace {
std::deque<visit> visitQueue;  // guarded by teamMu
}

void queueVisit(visit v) {
  {
    std::lock_guard lk(teamMu);
    if (visitQueue.size() >= 3) return;
    visitQueue.push_back(std::move(v));
  }
  postEvent(msgVisitQueued);
}

std::deque<visit> visitQueueCopy() {
  std::lock_guard lk(teamMu);
  return visitQueue;
}

LRESULT CALLBACK visitWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("visitWndProc", false, [&] {
    switch (m) {
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createVisitWindow() {}
void startNextVisit() {}
std::vector<mItem> guestMenuItems() { return {}; }
std::vector<mItem> guestSubMenu() { return {}; }

void updateVisit() {}
bool guestVisiting() { return false; }
