/*
 * Binds the pure walk geometry to the live desktop. perchSpot empties walkWindows and refills it
 * by passing each top-level window to enumWindow through liveWindow, so a window's system queries
 * run only until the filter decides it. liveWalkWorld and worldSurfaces refresh those lists right
 * before building surfaces, so surfaces match the current z order. homeWatchLive fills homeWatch's
 * inputs from the panel, the configuration and the steady clock, then speaks or plays a sound for
 * the action it returns.
 */
#include "mascot/physwalk_win.h"

#include <dwmapi.h>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/speech.h"
#include "mascot/walker.h"
#include "kit/panel.h"

perchLists walkWindows;
// Kept across frames; walkAngry compares its angryUntil with the steady clock.
homeWatchState homeState;

bool walkAngry() { return walkAngry(homeState, steadyNow()); }

pxRect pxFromRect(const RECT& r) { return pxRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)}; }

std::vector<pxMon> pxMonitors(const std::vector<monRect>& mons) {
  std::vector<pxMon> out;
  out.reserve(mons.size());
  for (const auto& m : mons) out.push_back(pxMon{pxFromRect(m.full), pxFromRect(m.work)});
  return out;
}

std::string windowClass(HWND w) {
  wchar_t buf[64];
  int n = GetClassNameW(w, buf, 64);
  // A zero return from GetClassNameW yields an empty name, which excludedWindowClass then judges.
  return n > 0 ? u8(std::wstring_view(buf, size_t(n))) : std::string();
}

namespace {

constexpr DWORD attrFrameBounds = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr DWORD attrCloaked = 14;     // DWMWA_CLOAKED

// One top-level window, asked only what the filter needs, in the filter's order.
struct liveWindow {
  HWND h;
  bool visible() const { return IsWindowVisible(h); }
  bool iconic() const { return IsIconic(h); }
  bool ownProcess() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid == ownPid;
  }
  bool cloaked() const {
    DWORD v = 0;
    // A failed query counts as not cloaked, so the window still goes on to the later checks.
    return SUCCEEDED(DwmGetWindowAttribute(h, attrCloaked, &v, sizeof v)) && v != 0;
  }
  pxRect dwmFrame() const {
    RECT r{};
    // On failure the all-zero rect has right edge 0, which makes frameOr fall back to windowRect.
    if (FAILED(DwmGetWindowAttribute(h, attrFrameBounds, &r, sizeof r))) return pxRect{};
    return pxFromRect(r);
  }
  pxRect windowRect() const {
    RECT r{};
    GetWindowRect(h, &r);
    return pxFromRect(r);
  }
  std::string className() const { return windowClass(h); }
  LONG_PTR exStyle() const { return GetWindowLongPtrW(h, GWL_EXSTYLE); }
  LONG_PTR style() const { return GetWindowLongPtrW(h, GWL_STYLE); }
  int titleLength() const { return GetWindowTextLengthW(h); }
};

struct enumCtx {
  perchLists* lists;
  const walkGeom* g;
};

BOOL CALLBACK enumProc(HWND h, LPARAM lp) {
  auto* ctx = reinterpret_cast<enumCtx*>(lp);
  liveWindow w{h};
  // Returning FALSE stops EnumWindows once enumWindow reports the twelfth perch window filed.
  return enumWindow(*ctx->lists, w, h, *ctx->g) ? TRUE : FALSE;
}

}  // namespace

void perchSpot(const walkGeom& g) {
  walkWindows.clear();
  enumCtx ctx{&walkWindows, &g};
  // EnumWindows makes every callback before it returns, so the pointer to the local ctx stays
  // valid throughout.
  EnumWindows(enumProc, reinterpret_cast<LPARAM>(&ctx));
}

walkGeom liveWalkGeom(int32_t walkerW, int32_t walkerH) {
  walkGeom g;
  g.u = walkUnit();
  g.walkerW = walkerW;
  g.walkerH = walkerH;
  g.sc = [](int64_t n) { return sc(n); };
  return g;
}

walkRand sharedWalkRand() {
  walkRand r;
  r.intn = [](int64_t n) { return randBelow(n); };
  // 53 random bits: every double of [0, 1) on that grid equally likely.
  r.unit = [] { return double(randBelow(int64_t(1) << 53)) / double(int64_t(1) << 53); };
  return r;
}

std::vector<surf> worldSurfaces(const std::vector<monRect>& mons, const walkGeom& g) {
  perchSpot(g);
  return worldSurfaces(pxMonitors(mons), walkWindows, g);
}

walkWorld liveWalkWorld(const walkGeom& g) {
  walkWorld w;
  w.mons = pxMonitors(worldMonitors());
  perchSpot(g);
  w.surfs = worldSurfaces(w.mons, walkWindows, g);
  w.g = g;
  w.rnd = sharedWalkRand();
  return w;
}

homeWatchAct homeWatchLive(walkRun& run, homeWatchState& st, pxPoint home, const walkGeom& g) {
  homeWatchIn in;
  in.g = g;
  in.home = home;
  in.dragging = panelState.dragging;
  std::string speed = withCfg([&](const Config& c) {
    in.petMode = c.petMode;
    return c.walkSpeed;
  });
  // walkSpeedPx gives design pixels per second, for example 150 for "slow", and sc turns that into
  // screen pixels.
  in.speed = sc(walkSpeedPx(speed));
  // The world callback runs only when homeWatch must plan a new way home, so the desktop is read
  // only then.
  homeWatchAct act = homeWatch(run, st, in, steadyNow(), [&] { return liveWalkWorld(g); });
  // randBelow(size) picks an index in [0, size), so both line lists must be non-empty.
  auto pick = [](const std::vector<std::string>& lines) { return lines[size_t(randBelow(int64_t(lines.size())))]; };
  if (act == homeWatchAct::gripe) {
    say(pick(homeGripeLines), std::chrono::milliseconds(2500));
    playSoundOpt("poke", false);
  } else if (act == homeWatchAct::replanned) {
    say(pick(homeMovedLines), std::chrono::milliseconds(2500));
  }
  return act;
}
