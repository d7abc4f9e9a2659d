/*
 * Keeps one borderless layered window per other monitor that copies the overlay panel, either full
 * size or in the mascot-only mini layout. updateMirrors asks the mirrorServices environment for
 * the panel's work area and the other work areas, grows or shrinks the mirrors vector to match,
 * then uses planMirrors and placeOn to size each window and put it in the same corner or relative
 * spot as the panel. Each mirror caches what was last applied (size, position, alpha, visibility),
 * so Win32 calls and repaints happen only on change. Monitor enumeration fills a file-level buffer
 * through a callback, and trackDPI keeps the shared dpiScale and fonts current.
 */
#include "overlay/mirrors.h"

#include <windows.h>

#include <cmath>

#include "base/config.h"
#include "win/mailbox.h"
#include "win/win32.h"
#include "mascot/worldmon.h"
#include "overlay/panelpaint.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"

// The live mirror windows; entry i belongs to the i-th planned target, in enumeration order.
std::vector<mirror> mirrors;

namespace {

// Filled by monProc; emptied at the start of every enumeration.
std::vector<RECT> workBuf;

// EnumDisplayMonitors callback: appends each monitor's work area and skips monitors whose info
// lookup fails; returning TRUE continues the enumeration.
BOOL CALLBACK monProc(HMONITOR mon, HDC, LPRECT, LPARAM) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(mon, &mi)) workBuf.push_back(mi.rcWork);
  return TRUE;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int scaled(double n) { return (int)std::lround(n * dpiScale); }

// Height of the mini layout at width w, measured with the panel's own layout.
int measureMini(int w) {
  // A memory DC compatible with the screen lets the panel's layout run with draw = false, and
  // render's return value is used as the height.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  painter p;
  p.mini = true;
  p.dc = dc;
  p.draw = false;
  p.width = w;
  int h = render(p);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return h;
}

}  // namespace

// Rectangles are compared field by field, so a monitor is left out only when its work area exactly
// equals own.
std::vector<RECT> otherMonitors(const RECT& own) {
  workBuf.clear();
  EnumDisplayMonitors(nullptr, nullptr, monProc, 0);
  std::vector<RECT> out;
  for (const RECT& r : workBuf)
    if (!sameRect(r, own)) out.push_back(r);
  return out;
}

std::vector<RECT> allWorkAreas() {
  workBuf.clear();
  EnumDisplayMonitors(nullptr, nullptr, monProc, 0);
  return workBuf;
}

// Named corners are inset by the scaled margins from the matching edges of r, and any other
// position except "custom" falls to top-right. For "custom", the panel's offset within its free
// space becomes a fraction of the mirror's free space: panelX 960 on a 1920-wide own area with
// panelW 320 gives fx = 960/1600 = 0.6, so on a 2560-wide r with w 320 the mirror sits at r.left +
// trunc(2240*0.6) = r.left + 1344. Free space of zero or less counts as 1 to avoid dividing by
// zero.
POINT placeOn(const RECT& r, const RECT& own, int w, int h, const Config& c, int panelX, int panelY, int panelW, int panelH) {
  int mx = scaled((double)c.marginX), my = scaled((double)c.marginY);
  const std::string& pos = c.position;
  if (pos == "top-left") return POINT{r.left + mx, r.top + my};
  if (pos == "bottom-left") return POINT{r.left + mx, r.bottom - h - my};
  if (pos == "bottom-right") return POINT{r.right - w - mx, r.bottom - h - my};
  if (pos == "custom") {
    double dx = double(own.right - own.left - panelW), dy = double(own.bottom - own.top - panelH);
    if (dx <= 0) dx = 1;
    if (dy <= 0) dy = 1;
    double fx = double(panelX - own.left) / dx, fy = double(panelY - own.top) / dy;
    return POINT{r.left + (LONG)std::trunc(double(r.right - r.left - w) * fx),
                 r.top + (LONG)std::trunc(double(r.bottom - r.top - h) * fy)};
  }
  return POINT{r.right - w - mx, r.top + my};
}

std::vector<mirrorPlan> planMirrors(const std::vector<RECT>& targets, const RECT& own, const Config& c, int panelX,
                                    int panelY, int panelW, int panelH, const std::function<int(int)>& miniHeight) {
  std::vector<mirrorPlan> out;
  // Only "mascot" and "full" produce plans; any other setting returns an empty list.
  bool mini = c.otherMonitors == "mascot";
  if (!mini && c.otherMonitors != "full") return out;
  int mw = 0, mh = 0;
  // One mini size serves all targets: 250 logical wide, and the measured height plus 4 scaled;
  // miniHeight is not called when there are no targets.
  if (mini && !targets.empty()) {
    mw = scaled(250);
    mh = miniHeight(mw) + scaled(4);
  }
  for (const RECT& r : targets) {
    mirrorPlan p;
    p.mini = mini;
    p.w = mini ? mw : panelW;
    p.h = mini ? mh : panelH;
    POINT pt = placeOn(r, own, p.w, p.h, c, panelX, panelY, panelW, panelH);
    p.x = pt.x;
    p.y = pt.y;
    out.push_back(p);
  }
  return out;
}

mirrorEnv realMirrorEnv() {
  mirrorEnv e;
  e.ownWork = [] { return keptWorkAreaOf(overlayHwnd); };
  e.targets = [](const RECT& own) { return otherMonitors(own); };
  e.miniHeight = measureMini;
  return e;
}

mirrorEnv& mirrorServices() {
  static mirrorEnv env = realMirrorEnv();
  return env;
}

void updateMirrors(bool visible, const Config& c, bool changed) {
  mirrorEnv& env = mirrorServices();
  RECT own = env.ownWork();
  std::vector<RECT> targets;
  // Targets are fetched only when the setting asks for mirrors, so any other value leaves targets
  // empty and the loop below destroys every existing mirror.
  if (c.otherMonitors == "full" || c.otherMonitors == "mascot") targets = env.targets(own);
  // New windows start at 10x10 with default cached fields, so the pass below always positions
  // them, sets their alpha and shows them as needed.
  while (mirrors.size() < targets.size()) {
    mirror m;
    m.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE,
                             L"OrviskWnd", L"Brelvo Desktop Overlay", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             hInstance, nullptr);
    mirrors.push_back(m);
  }
  // Surplus windows are removed from the end, with the panel picture dropped before the window is
  // destroyed.
  while (mirrors.size() > targets.size()) {
    if (mirrors.back().hwnd) {
      dropPanelPicture(mirrors.back().hwnd);
      DestroyWindow(mirrors.back().hwnd);
    }
    mirrors.pop_back();
  }
  if (targets.empty()) return;
  std::vector<mirrorPlan> plan = planMirrors(targets, own, c, panelState.x, panelState.y, panelState.w, panelState.h, env.miniHeight);
  // The corner radius is fetched at most once per call, and only when some mirror changed size.
  int radius = -1;
  for (size_t i = 0; i < mirrors.size() && i < plan.size(); i++) {
    mirror& m = mirrors[i];
    const mirrorPlan& p = plan[i];
    m.mini = p.mini;
    // Opacity is clamped to 0..255 and pushed only when it differs from the cached alpha, which
    // starts at -1 so the first pass always applies it.
    int alpha = (int)std::clamp<int64_t>(c.opacity, 0, 255);
    if (alpha != m.alpha) {
      SetLayeredWindowAttributes(m.hwnd, 0, (BYTE)alpha, LWA_ALPHA);
      m.alpha = alpha;
    }
    bool repaint = changed;
    if (p.w != m.w || p.h != m.h || p.x != m.x || p.y != m.y) {
      repaint = true;
      SetWindowPos(m.hwnd, HWND_TOPMOST, p.x, p.y, p.w, p.h, SWP_NOACTIVATE);
      if (p.w != m.w || p.h != m.h) {
        if (radius < 0) radius = effRadius();
        HRGN rgn = CreateRoundRectRgn(0, 0, p.w + 1, p.h + 1, radius + 1, radius + 1);
        // The window owns the region once it is set; free it only when that failed.
        if (!SetWindowRgn(m.hwnd, rgn, TRUE)) DeleteObject(rgn);
      }
      m.w = p.w;
      m.h = p.h;
      m.x = p.x;
      m.y = p.y;
    }
    if (visible != m.visible) {
      ShowWindow(m.hwnd, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
      m.visible = visible;
      repaint = true;
    }
    // Every eighth tick a visible mirror is raised back into the topmost band without moving,
    // sizing or activating it.
    if (visible && panelState.tickCount % 8 == 0)
      SetWindowPos(m.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // panelStale is called before InvalidateRect so the window is flagged before the repaint it
    // requests.
    if (repaint) {
      panelStale(m.hwnd);
      InvalidateRect(m.hwnd, nullptr, FALSE);
    }
  }
}

// GetDpiForWindow is looked up once at run time; without it, or when it returns 0, nothing
// changes. DPI 144 gives scale 1.5, and fonts are rebuilt only when the scale differs.
void trackDPI() {
  using getDpiFn = UINT(WINAPI*)(HWND);
  static getDpiFn getDpi = [] {
    HMODULE u = GetModuleHandleW(L"user32.dll");
    return u ? (getDpiFn)(void*)GetProcAddress(u, "GetDpiForWindow") : nullptr;
  }();
  if (!getDpi) return;
  UINT dpi = getDpi(overlayHwnd);
  if (dpi == 0) return;
  double s = dpi / 96.0;
  if (s != dpiScale) {
    dpiScale = s;
    makeFonts();
  }
}
