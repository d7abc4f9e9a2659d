#include "mascot/fxwin.h"

#include "base/clock.h"
#include <algorithm>
#include <vector>

#include "base/config.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/win32.h"
#include "mascot/figurecalls.h"
#include "mascot/physwalk_win.h"
#include "mascot/planes.h"
#include "mascot/popup.h"
#include "mascot/speech.h"
#include "mascot/state.h"

using namespace std::chrono_literals;

fxRecord fxState;

namespace {

RECT fxArea{0, 0, 0, 0};
// The time of the frame updateFX stepped to; the paint draws that moment.
walkClock::time_point frameAt{};
// Which 64-pixel tiles of the area hold something drawn: the sparks of a show spread wide, but
// far from over the whole work area.
struct tileSet {
  static constexpr int side = 64;
  int cols = 0, rows = 0;
  std::vector<uint8_t> on;  // kept between frames: no allocation once sized
  void clear(int w, int h) {
    cols = (w + side - 1) / side, rows = (h + side - 1) / side;
    on.assign(size_t(cols) * size_t(rows), 0);
  }
  void mark(const pxRect& r) {
    if (r.right <= r.left || r.bottom <= r.top || r.right <= 0 || r.bottom <= 0) return;
    int c0 = std::max(0, r.left / side), c1 = std::min(cols - 1, (r.right - 1) / side);
    int r0 = std::max(0, r.top / side), r1 = std::min(rows - 1, (r.bottom - 1) / side);
    for (int y = r0; y <= r1; y++)
      for (int x = c0; x <= c1; x++) on[size_t(y) * cols + x] = 1;
  }
  bool at(int x, int y) const { return on[size_t(y) * cols + x] != 0; }
};
// What the last paint drew; everything outside these tiles is the key colour.
tileSet drawn, next;

// Calls f with one rectangle per run of tiles in a or b (of equal size), row by row.
template <class F>
void eachRun(const tileSet& a, const tileSet* b, F&& f) {
  for (int y = 0; y < a.rows; y++)
    for (int x = 0; x < a.cols;) {
      auto hit = [&](int i) { return a.at(i, y) || (b && b->at(i, y)); };
      if (!hit(x)) {
        x++;
        continue;
      }
      int x0 = x;
      while (x < a.cols && hit(x)) x++;
      f(RECT{x0 * tileSet::side, y * tileSet::side, x * tileSet::side, (y + 1) * tileSet::side});
    }
}
// The big bitmap goes when nothing has flown for this long.
constexpr UINT fxIdleMs = 10000;
constexpr UINT_PTR fxIdleTimer = 0x4658;

scaleFn liveScale() {
  return [](int64_t n) { return sc(n); };
}

planeArea liveArea() {
  planeArea a;
  a.w = fxArea.right - fxArea.left;
  a.h = fxArea.bottom - fxArea.top;
  a.S = liveScale();
  RECT o{};
  if (overlayHwnd && GetWindowRect(overlayHwnd, &o))
    a.targetX = parcelTarget(int32_t((o.left + o.right) / 2 - fxArea.left), a);
  else
    a.targetX = a.w / 2;
  return a;
}

// Draws everything that flies (GDI on dc, pixels on v) and marks its tiles. With no dc and no
// pixels it only marks.
void drawFlying(HDC dc, const pixView& v, walkClock::time_point now, tileSet& marks) {
  planeArea a = liveArea();
  a.w = fxArea.right - fxArea.left;
  a.h = fxArea.bottom - fxArea.top;
  if (v.px) a.w = v.w, a.h = v.h;
  if (marks.cols != (a.w + tileSet::side - 1) / tileSet::side || marks.rows != (a.h + tileSet::side - 1) / tileSet::side)
    marks.clear(a.w, a.h);
  std::fill(marks.on.begin(), marks.on.end(), 0);
  drawFireworks(fxState.fireworks, now, v, liveScale(), [&marks](const pxRect& r) { marks.mark(r); });
  marks.mark(drawPlane(dc, v, now, a));
  if (dc) GdiFlush();
  marks.mark(drawParcel(v, a));
  marks.mark(figureCalls().adventure(dc, v, now));
}

// The paint step: what the last paint drew goes, this frame comes; the kept pixels elsewhere
// are the key colour already.
void paintFrame(HDC dc, const pixView& v) {
  eachRun(drawn, nullptr, [&](const RECT& r) { v.rect(r.left, r.top, r.right, r.bottom, colorKey); });
  drawFlying(dc, v, frameAt, drawn);
}

// Invalidates what the last paint drew and what this frame will draw.
void invalidateFrame() {
  drawFlying(nullptr, pixView{}, frameAt, next);
  if (drawn.cols != next.cols || drawn.rows != next.rows) {
    InvalidateRect(fxState.wnd, nullptr, FALSE);
    return;
  }
  eachRun(drawn, &next, [](const RECT& r) { InvalidateRect(fxState.wnd, &r, FALSE); });
}

void CALLBACK freeIdleFrame(HWND w, UINT, UINT_PTR id, DWORD) {
  KillTimer(w, id);
  if (!fxState.shown) popupFreeBuffer(w);
}

}  // namespace

void createFXWindow() {
  popupKind kind;
  kind.cls = "OrviskFX";
  kind.title = "Orvisk Effekte";
  kind.procName = "fxWndProc";
  kind.layer = popupLayer::effects;
  kind.paint = paintFrame;
  fxState.wnd = makePopup(kind, 10, 10);
}

void showFX() {
  if (fxState.wnd && !fxState.shown) {
    fxArea = workAreaOf(overlayHwnd);
    KillTimer(fxState.wnd, fxIdleTimer);
    frameAt = steadyNow();
    popupShow(fxState.wnd, fxArea);
    fxState.shown = true;
  }
  kickAnim();
}

void launchFireworks() {
  if (getCfg().powerSave) return;
  showFX();
  if (fxArea.right <= fxArea.left) fxArea = workAreaOf(overlayHwnd);  // no window: run unseen
  // A show beyond what may fly at once is skipped, not kept for later.
  if (!addRockets(fxState.fireworks, steadyNow(), fxArea.right - fxArea.left, fxArea.bottom - fxArea.top,
                  sharedWalkRand()))
    return;
  playSoundOpt("rocket", false);
  say("Feuerwerk! Juhuu!", 3000ms);
}

bool fxBusy() { return fxState.fireworks.busy() || planeActive() || adventureRunning(); }

void updateFX() {
  if (fxBusy()) {
    walkClock::time_point now = steadyNow();
    int booms = updateFireworks(fxState.fireworks, now, sharedWalkRand(), liveScale());
    for (int i = 0; i < booms; i++) playSoundOpt("boom", false);
    updatePlane(now, liveArea());
    frameAt = now;
    if (fxState.wnd && fxState.shown) invalidateFrame();
  } else if (fxState.shown) {
    popupHide(fxState.wnd);
    SetTimer(fxState.wnd, fxIdleTimer, fxIdleMs, freeIdleFrame);
    fxState.shown = false;
  }
}

void renderFX(HDC dc, const pixView& v, walkClock::time_point now) {
  v.fill(colorKey);
  tileSet marks;
  drawFlying(dc, v, now, marks);
}
