#include "mascot/fx.h"

#include <algorithm>

#include "app/config.h"
#include "app/guard.h"
#include "app/msgwin.h"
#include "app/win32.h"
#include "game/adventure.h"
#include "mascot/framebuf.h"
#include "mascot/physwalk_win.h"
#include "mascot/planes.h"
#include "pet/fun.h"
#include "pet/petbubble.h"

using namespace std::chrono_literals;

HWND fxWnd = nullptr;
bool fxShown = false;
fireworksShow fireworks;

namespace {

RECT fxArea{0, 0, 0, 0};
frameBuf fxFrame;
// What the last frame drew (fireworks, plane, parcel, adventure): everything outside these
// boxes is the key colour.
pxRect drawnBoxes[4];
// The big bitmap goes when nothing has flown for this long.
constexpr UINT fxIdleTimer = 0x4658;
constexpr UINT fxIdleMs = 10000;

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

// The kept picture at the area's size; a new one is all key colour and shown whole.
bool readyFrame() {
  int fw = fxArea.right - fxArea.left, fh = fxArea.bottom - fxArea.top;
  if (fxFrame.dc && fxFrame.w == fw && fxFrame.h == fh) return true;
  if (!fxFrame.ensure(nullptr, fw, fh)) return false;
  fxFrame.view().fill(colorKey);
  for (pxRect& b : drawnBoxes) b = pxRect{};
  if (fxWnd) InvalidateRect(fxWnd, nullptr, FALSE);
  return true;
}

void paintFX(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  if (readyFrame()) {
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, fxFrame.dc, r.left, r.top, SRCCOPY);
  }
  EndPaint(w, &ps);
}

// Draws everything that flies and returns its boxes (fireworks, plane, parcel, adventure).
void drawFlying(HDC dc, const pixView& v, walkClock::time_point now, pxRect boxes[4]) {
  planeArea a = liveArea();
  a.w = v.w;
  a.h = v.h;
  boxes[0] = drawFireworks(fireworks, now, v, liveScale());
  boxes[1] = drawPlane(dc, v, now, a);
  GdiFlush();
  boxes[2] = drawParcel(v, a);
  // The adventures draw with GDI wherever they go.
  boxes[3] = adventureRunning() ? pxRect{0, 0, v.w, v.h} : pxRect{};
  drawAdventure(dc, now);
}

pxRect clipped(pxRect r, int w, int h) {
  r.left = std::clamp(r.left, 0, w), r.right = std::clamp(r.right, 0, w);
  r.top = std::clamp(r.top, 0, h), r.bottom = std::clamp(r.bottom, 0, h);
  return r;
}

// One frame into the kept picture: clears what the last frame drew, draws this one and
// invalidates only the boxes of both.
void frameFX(walkClock::time_point now) {
  if (!readyFrame()) return;
  int fw = fxFrame.w, fh = fxFrame.h;
  pixView v = fxFrame.view();
  for (const pxRect& b : drawnBoxes) v.rect(b.left, b.top, b.right, b.bottom, colorKey);
  pxRect now4[4];
  drawFlying(fxFrame.dc, v, now, now4);
  for (int i = 0; i < 4; i++) {
    pxRect n = clipped(now4[i], fw, fh), o = clipped(drawnBoxes[i], fw, fh);
    RECT a{o.left, o.top, o.right, o.bottom}, b{n.left, n.top, n.right, n.bottom}, u;
    if (UnionRect(&u, &a, &b)) InvalidateRect(fxWnd, &u, FALSE);
    drawnBoxes[i] = n;
  }
}

void CALLBACK freeIdleFrame(HWND w, UINT, UINT_PTR id, DWORD) {
  KillTimer(w, id);
  if (!fxShown) fxFrame.release();
}

}  // namespace

LRESULT CALLBACK fxWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("fxWndProc", false, [&] {
    switch (m) {
      case WM_PAINT: paintFX(w); break;
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createFXWindow() {
  fxWnd = createKeyedWindow(L"OrviskFX", L"Orvisk Effekte", 10, 10);
}

void showFX() {
  if (fxWnd && !fxShown) {
    fxArea = workAreaOf(overlayHwnd);
    KillTimer(fxWnd, fxIdleTimer);
    // What the last show left behind goes before the window shows again.
    if (fxFrame.dc)
      for (pxRect& b : drawnBoxes) {
        fxFrame.view().rect(b.left, b.top, b.right, b.bottom, colorKey);
        b = pxRect{};
      }
    SetWindowPos(fxWnd, HWND_TOPMOST, fxArea.left, fxArea.top, fxArea.right - fxArea.left,
                 fxArea.bottom - fxArea.top, SWP_NOACTIVATE);
    ShowWindow(fxWnd, SW_SHOWNOACTIVATE);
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
    if (fxWnd && fxShown) frameFX(now);
  } else if (fxShown) {
    if (fxWnd) {
      ShowWindow(fxWnd, SW_HIDE);
      SetTimer(fxWnd, fxIdleTimer, fxIdleMs, freeIdleFrame);
    }
    fxShown = false;
  }
}

void renderFX(HDC dc, const pixView& v, walkClock::time_point now) {
  v.fill(colorKey);
  pxRect boxes[4];
  drawFlying(dc, v, now, boxes);
}
