/*
 * Runs the full-screen effects window. showFX sizes the window to the overlay's work area and
 * shows it; launchFireworks adds a volley; updateFX steps the fireworks and the plane each frame
 * and hides the window once nothing is busy. renderFX, the window's paint callback, redraws
 * everything on a key-colour background.
 */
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

scaleFn liveScale() {
  return [](int64_t n) { return sc(n); };
}

// targetX is the overlay's centre in effects-area coordinates; without an overlay window it falls
// back to the area's middle.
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

}  // namespace

void createFXWindow() {
  popupSpec spec;
  spec.cls = "OrviskFX";
  spec.title = "Orvisk Effekte";
  spec.procName = "fxWndProc";
  spec.layer = popupLayer::effects;
  spec.paint = [](HDC dc, const pixView& v) { renderFX(dc, v, walkClock::now()); };
  fxWnd = makePopup(spec, 10, 10);
}

void showFX() {
  if (fxWnd && !fxShown) {
    fxArea = workAreaOf(overlayHwnd);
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
    // booms plays one "boom" sound per counted burst.
    updatePlane(now, liveArea());
    if (fxWnd) InvalidateRect(fxWnd, nullptr, FALSE);
  } else if (fxShown) {
    popupHide(fxWnd);
    fxShown = false;
  }
}

void renderFX(HDC dc, const pixView& v, walkClock::time_point now) {
  planeArea a = liveArea();
  // Width and height come from the pixel view being painted; targetX and the scale still come from
  // liveArea.
  a.w = v.w;
  a.h = v.h;
  // Each paint starts from the key colour, so nothing from the previous frame remains.
  v.fill(colorKey);
  drawFireworks(fireworks, now, v, liveScale());
  drawPlane(dc, v, now, a);
  // Pending GDI drawing of the plane is flushed before the parcel is written straight into the
  // pixels.
  GdiFlush();
  drawParcel(v, a);
  drawAdventure(dc, now);
}
