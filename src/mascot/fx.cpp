#include "mascot/fx.h"

#include "app/config.h"
#include "app/guard.h"
#include "app/msgwin.h"
#include "app/win32.h"
#include "game/adventure.h"
#include "mascot/physwalk_win.h"
#include "mascot/planes.h"
#include "mascot/popup.h"
#include "pet/fun.h"
#include "pet/petbubble.h"

using namespace std::chrono_literals;

HWND fxWnd = nullptr;
bool fxShown = false;
fireworksShow fireworks;

namespace {

RECT fxArea{0, 0, 0, 0};
// The time of the frame updateFX stepped to; the paint draws that moment.
walkClock::time_point frameAt{};
// What the last paint drew (fireworks, plane, parcel, adventure): everything outside these boxes
// is the key colour.
pxRect drawnBoxes[4];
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

// Draws everything that flies (GDI on dc, pixels on v) and gives the box around each kind:
// fireworks, plane, parcel, adventure. With no dc and no pixels it only measures.
void drawFlying(HDC dc, const pixView& v, walkClock::time_point now, pxRect boxes[4]) {
  planeArea a = liveArea();
  a.w = fxArea.right - fxArea.left;
  a.h = fxArea.bottom - fxArea.top;
  if (v.px) a.w = v.w, a.h = v.h;
  boxes[0] = drawFireworks(fireworks, now, v, liveScale());
  boxes[1] = drawPlane(dc, v, now, a);
  if (dc) GdiFlush();
  boxes[2] = drawParcel(v, a);
  // The adventures draw with GDI wherever they go.
  boxes[3] = adventureRunning() ? pxRect{0, 0, a.w, a.h} : pxRect{};
  if (dc) drawAdventure(dc, now);
}

// The paint step: what the last paint drew goes, this frame comes; the kept pixels elsewhere
// are the key colour already.
void paintFrame(HDC dc, const pixView& v) {
  for (const pxRect& b : drawnBoxes) v.rect(b.left, b.top, b.right, b.bottom, colorKey);
  drawFlying(dc, v, frameAt, drawnBoxes);
}

// Invalidates what the last paint drew and what this frame will draw, box by box.
void invalidateFrame() {
  pxRect next[4];
  drawFlying(nullptr, pixView{}, frameAt, next);
  for (int i = 0; i < 4; i++) {
    RECT a{drawnBoxes[i].left, drawnBoxes[i].top, drawnBoxes[i].right, drawnBoxes[i].bottom};
    RECT b{next[i].left, next[i].top, next[i].right, next[i].bottom}, u;
    if (UnionRect(&u, &a, &b)) InvalidateRect(fxWnd, &u, FALSE);
  }
}

void CALLBACK freeIdleFrame(HWND w, UINT, UINT_PTR id, DWORD) {
  KillTimer(w, id);
  if (!fxShown) popupFreeBuffer(w);
}

}  // namespace

void createFXWindow() {
  popupSpec spec;
  spec.cls = "OrviskFX";
  spec.title = "Orvisk Effekte";
  spec.procName = "fxWndProc";
  spec.layer = popupLayer::effects;
  spec.paint = paintFrame;
  fxWnd = makePopup(spec, 10, 10);
}

void showFX() {
  if (fxWnd && !fxShown) {
    fxArea = workAreaOf(overlayHwnd);
    KillTimer(fxWnd, fxIdleTimer);
    frameAt = walkClock::now();
    popupShow(fxWnd, fxArea);
    fxShown = true;
  }
  kickAnim();
}

void launchFireworks() {
  if (getCfg().powerSave) return;
  showFX();
  if (fxArea.right <= fxArea.left) fxArea = workAreaOf(overlayHwnd);  // no window: run unseen
  addRockets(fireworks, walkClock::now(), fxArea.right - fxArea.left, fxArea.bottom - fxArea.top,
             sharedWalkRand());
  playSoundOpt("rocket", false);
  say("Feuerwerk! Juhuu!", 3000ms);
}

bool fxBusy() { return fireworks.busy() || planeActive() || adventureRunning(); }

void updateFX() {
  if (fxBusy()) {
    walkClock::time_point now = walkClock::now();
    int booms = updateFireworks(fireworks, now, sharedWalkRand(), liveScale());
    for (int i = 0; i < booms; i++) playSoundOpt("boom", false);
    updatePlane(now, liveArea());
    frameAt = now;
    if (fxWnd && fxShown) invalidateFrame();
  } else if (fxShown) {
    popupHide(fxWnd);
    SetTimer(fxWnd, fxIdleTimer, fxIdleMs, freeIdleFrame);
    fxShown = false;
  }
}

void renderFX(HDC dc, const pixView& v, walkClock::time_point now) {
  v.fill(colorKey);
  pxRect boxes[4];
  drawFlying(dc, v, now, boxes);
}
