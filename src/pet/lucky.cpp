#include "pet/lucky.h"

#include "app/guard.h"
#include "mascot/physwalk_win.h"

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

void luckySchedule() {}
void updateLucky() {}
bool luckyFlying() { return false; }

// ---------------------------------------------------------------- full screen in front

bool fullscreenWindow(const std::string& cls, RECT w, RECT m) {
  if (cls == "Progman" || cls == "WorkerW" || cls == "Shell_TrayWnd") return false;  // desktop, taskbar
  return w.left <= m.left && w.top <= m.top && w.right >= m.right && w.bottom >= m.bottom;
}

bool fullscreenBusy() {
  // QUNS_BUSY, QUNS_RUNNING_D3D_FULL_SCREEN, QUNS_PRESENTATION_MODE; asked through the shell when
  // it offers the call.
  using queryFn = HRESULT(WINAPI*)(int*);
  static queryFn query = [] {
    HMODULE sh = LoadLibraryW(L"shell32.dll");
    return sh ? (queryFn)(void*)GetProcAddress(sh, "SHQueryUserNotificationState") : nullptr;
  }();
  int state = 0;
  if (query && SUCCEEDED(query(&state)) && state >= 2 && state <= 4) return true;
  HWND fg = GetForegroundWindow();
  if (!fg) return false;
  RECT wr{};
  if (!GetWindowRect(fg, &wr)) return false;
  MONITORINFO mi{sizeof mi};
  if (!GetMonitorInfoW(MonitorFromWindow(fg, MONITOR_DEFAULTTONEAREST), &mi)) return false;
  return fullscreenWindow(windowClass(fg), wr, mi.rcMonitor);
}
