// Per-frame cost under Wine of each moving path, before and after, side by side: the panel's
// frame with snow (before: a full repaint every frame), the panel's tick when only the mascot's
// pose moves (before: the same), the walker's frame resting and moving
// (before: the per-frame SetWindowPos(HWND_TOPMOST) it used to make), the free pet's frame at rest
// and a stroll's frame (before: the reads they used to make per frame: configuration copies, the
// monitor list, the fur put on twice), the effects window's frame during
// fireworks (before: the whole work area filled, drawn and shown every frame); one frame of the
// hub's lucky wheel while it turns; and the hub's wardrobe, its lists built and painted, and scrolled.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "base/clock.h"
#include "timing.h"
#include "support/panelwnd.h"

#include "base/config.h"
#include "app/msgwin.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "mascot/framebuf.h"
#include "mascot/fxwin.h"
#include "mascot/ladder.h"
#include "mascot/itemdraw.h"
#include "mascot/pet.h"
#include "mascot/walker.h"
#include "mascot/worldmon.h"
#include "overlay/menu.h"
#include "overlay/panelpaint.h"
#include "kit/paint.h"
#include "overlay/ui.h"
#include "pet/wire.h"
#include "hub/ward.h"
#include "hub/wheel.h"
#include "settings/settings.h"
#include "kit/widgets.h"

using namespace std::chrono;

namespace {

Time clockNow = Time(seconds(1765800000));

// Eight sessions of all kinds, hours old so their ages stay put.
void sessions() {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.sessions.clear();
  for (int i = 0; i < 8; i++) {
    Session s;
    s.ID = "frame-" + std::to_string(i);
    s.Project = "projekt" + std::to_string(i);
    s.Base = s.Project;
    s.Cwd = "C:\\work\\" + s.Project;
    s.Status = Status(1 + i % 6);
    s.Label = "Wartet";
    s.Detail = "Soll ich die Tests für Modul " + std::to_string(i) + " auch noch anpassen?";
    s.Updated = clockNow - hours(3);
    sessionState.sessions[s.ID] = s;
  }
}

void row(const char* what, double before, double after) {
  std::printf("%-44s %9.3f ms %9.3f ms %7.1fx\n", what, before, after, after > 0 ? before / after : 0.0);
}

// Before and after frame by frame in turn, so both see the same stretch of a walk; mean ms each.
template <class B, class A>
std::pair<double, double> inTurn(int n, B before, A after) {
  double b = 0, a = 0;
  for (int i = 0; i < n; i++) {
    b += perCall(1, before);
    a += perCall(1, after);
  }
  return {b / n, a / n};
}

}  // namespace

int main() {
  hInstance = GetModuleHandleW(nullptr);
  setWallClock([] { return clockNow; });
  Config c = defaultConfig();
  c.seasonMode = "snow";
  c.autoUpdate = false;
  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg = c;
  }
  dpiScale = 1.0;
  makeFonts();
  panelState.hooksOK = true;
  sessions();
  registerClass("OrviskFramesPanel", testsupport::panelPaintProc);
  overlayHwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, L"OrviskFramesPanel", L"panel", WS_POPUP, 0, 0, 10,
                                10, nullptr, nullptr, hInstance, nullptr);
  wireMascotHooks();  // the walker as the program draws it
  createWalker();
  createLadder();
  createFXWindow();
  if (!overlayHwnd || !walkerWnd || !fxState.wnd) {
    std::printf("windows not created\n");
    return 1;
  }
  refresh();
  UpdateWindow(overlayHwnd);
  std::printf("%-44s %12s %12s %8s\n", "per frame", "before", "after", "ratio");

  const int n = 200;
  auto panelFrame80 = [] {
    clockNow += milliseconds(80);
    panelFrame();
    UpdateWindow(overlayHwnd);
  };
  for (int i = 0; i < 10; i++) panelFrame80();
  panelRepaintAll = true;
  double panelBefore = perCall(n, panelFrame80);
  panelRepaintAll = false;
  for (int i = 0; i < 3; i++) panelFrame80();
  double panelAfter = perCall(n, panelFrame80);
  char what[96];
  std::snprintf(what, sizeof what, "panel %dx%d with snow", panelState.w, panelState.h);
  row(what, panelBefore, panelAfter);

  // A tick at rest that moves only the mascot's pose: before, the whole panel was drawn anew.
  auto poseTick = [] {
    panelState.tickCount++;
    clockNow += milliseconds(250);
    refresh();
    UpdateWindow(overlayHwnd);
  };
  auto [tickBefore, tickAfter] = inTurn(n, [&] {
    poseTick();
    panelStale(overlayHwnd);
    InvalidateRect(overlayHwnd, nullptr, FALSE);
    UpdateWindow(overlayHwnd);
  }, poseTick);
  row("panel tick, only the mascot's pose moves", tickBefore, tickAfter);

  // Resting: the figure repaints in place; moving: a stroll's frame.
  ShowWindow(walkerWnd, SW_SHOWNOACTIVATE);
  auto rest = [] {
    InvalidateRect(walkerWnd, nullptr, FALSE);
    UpdateWindow(walkerWnd);
  };
  auto topmost = [] { SetWindowPos(walkerWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); };
  double restBefore = perCall(n, [&] {
    topmost();
    rest();
  });
  double restAfter = perCall(n, rest);
  row("walker resting", restBefore, restAfter);
  walkTo({{0, 300}, {1400, 300}, {1400, 100}, {0, 100}}, nullptr);
  auto move = [] {
    updateWalker();
    UpdateWindow(walkerWnd);
  };
  double moveBefore = perCall(n, [&] {
    move();
    topmost();
  });
  double moveAfter = perCall(n, move);
  std::snprintf(what, sizeof what, "walker moving, %dx%d", mascot.walkerW, mascot.walkerH);
  row(what, moveBefore, moveAfter);

  // What a frame used to read afresh: a stroll copied the configuration three more times and put
  // the fur on once more; the free pet at rest put the fur on once more and enumerated the monitors.
  auto oldReads = [](int copies, bool monitors) {
    for (int i = 0; i < copies; i++) {
      Config c = getCfg();
      (void)c;
    }
    mascotLook look = lookOf(getCfg());
    (void)look;
    if (monitors) worldMonitors();
  };
  auto [strollBefore, strollAfter] = inTurn(n, [&] {
    move();
    oldReads(3, false);
  }, move);
  row("stroll frame (reads per frame)", strollBefore, strollAfter);
  stopWalkForGrab();

  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg.petMode = true;
    cfg.petStay = true;  // no random walks while measuring
  }
  syncPetMode();
  auto petFrame = [] {
    updatePet();
    UpdateWindow(walkerWnd);
  };
  for (int i = 0; i < 10; i++) petFrame();
  auto [petBefore, petAfter] = inTurn(n, [&] {
    petFrame();
    oldReads(0, true);
  }, petFrame);
  std::snprintf(what, sizeof what, "free pet resting, %dx%d", mascot.walkerW, mascot.walkerH);
  row(what, petBefore, petAfter);
  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg.petMode = false;
  }
  syncPetMode();

  showFX();
  launchFireworks();
  RECT area{};
  GetClientRect(fxState.wnd, &area);
  frameBuf whole;
  HDC screen = GetDC(nullptr);
  whole.ensure(screen, area.right, area.bottom);
  ReleaseDC(nullptr, screen);
  auto fxFrame = [] {
    if (!fxState.fireworks.busy()) launchFireworks();
    updateFX();
    UpdateWindow(fxState.wnd);
  };
  double fxBefore = perCall(n, [&] {
    if (!fxState.fireworks.busy()) launchFireworks();
    updateFX();
    renderFX(whole.dc, whole.view(), steadyNow());
    InvalidateRect(fxState.wnd, nullptr, FALSE);
    UpdateWindow(fxState.wnd);
  });
  double fxAfter = perCall(n, fxFrame);
  std::snprintf(what, sizeof what, "effects %ldx%ld during fireworks", area.right, area.bottom);
  row(what, fxBefore, fxAfter);

  // One frame of the hub's lucky wheel while it turns (radius 108, cells of 4): every cell a fill.
  makeSettingsFonts();
  HDC wheelDC = CreateCompatibleDC(nullptr);
  HDC screenDC = GetDC(nullptr);
  HBITMAP wheelBmp = CreateCompatibleBitmap(screenDC, 260, 260);
  ReleaseDC(nullptr, screenDC);
  HGDIOBJ wheelOld = SelectObject(wheelDC, wheelBmp);
  double wheelMs = perCall(n, [&] {
    luckyWheel.angle += 0.27;
    drawWheel(wheelDC, 130, 140, 108);
  });
  SelectObject(wheelDC, wheelOld);
  DeleteObject(wheelBmp);
  DeleteDC(wheelDC);
  std::printf("%-44s %12s %9.3f ms\n", "hub lucky wheel, one turning frame", "", wheelMs);

  // The wardrobe with the real items database: every slot's tile list built afresh (the lists of all
  // catalogue items) and the visible tiles of the head tab painted; then a cached pass scrolled half
  // a page, which paints only the tiles in the window.
  const int wardW = 940, wardH = 660;
  HDC wardDC = CreateCompatibleDC(nullptr);
  screenDC = GetDC(nullptr);
  HBITMAP wardBmp = CreateCompatibleBitmap(screenDC, wardW, wardH);
  ReleaseDC(nullptr, screenDC);
  HGDIOBJ wardOld = SelectObject(wardDC, wardBmp);
  panelCtx& sctx = settingsCtx();
  sctx.clientW = wardW;
  sctx.clientH = wardH;
  Config wardCfg = getCfg();
  size_t listed = 0;
  auto wardPass = [&](int scroll) {
    pagePainter p;
    p.ctx = &sctx;
    p.hdc = wardDC;
    p.x = 124;
    p.w = wardW - 150;
    p.y = 98 - scroll;
    sctx.hitRegions.clear();
    placedKeys placed;
    hubWardrobe(p, placed, wardCfg);
  };
  double wardCold = perCall(20, [&] {
    wardForget();
    listed = 0;
    for (const std::string& slot : wardSlots) listed += wardItems(slot, wardCfg).size();
    listed += wardItems("room", wardCfg).size();
    wardPass(0);
  });
  double wardScroll = perCall(n, [&] { wardPass(330); });
  SelectObject(wardDC, wardOld);
  DeleteObject(wardBmp);
  DeleteDC(wardDC);
  std::snprintf(what, sizeof what, "wardrobe: %zu tiles listed, head tab painted", listed);
  std::printf("%-44s %12s %9.3f ms\n", what, "", wardCold);
  std::printf("%-44s %12s %9.3f ms\n", "wardrobe: cached pass scrolled half a page", "", wardScroll);
  return 0;
}
