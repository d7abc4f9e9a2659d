// Pet mode on the real desktop: binds the rules of petrules.h to the walker window, the monitors,
// the window lists and the mouse. GUI thread only.
#include "mascot/pet.h"

#include <dwmapi.h>

#include <cstdio>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/windows.h"
#include "mascot/worldmon.h"
#include "play/play.h"
#include "mascot/petcalls.h"
#include "mascot/petrules.h"
#include "mascot/physwalk_win.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "kit/panel.h"

using namespace std::chrono_literals;

// The window the pet rides, copied from ride.wnd after each ride step and cleared whenever the pet
// is not idle.
HWND rideWnd = nullptr;
petPanelRecord petPanel;

namespace {

// Kept between frames for rideStep and petMouseStep.
rideState ride;
petMouseState mouse;

bool petModeOn() { return cfgValue(&Config::petMode); }

void placeWalkerAt(pxPoint p) {
  popupMove(walkerWnd, p.x, p.y);
}

workAtFn monitorWorkAt(const std::vector<pxMon>& mons) {
  // The list is captured by value, so the function stays usable after the caller's vector is gone.
  // A point on no monitor gives an empty rect.
  return [mons](int32_t x, int32_t y) {
    int i = monIndexAt(mons, x, y);
    return i < 0 ? pxRect{} : mons[size_t(i)].work;
  };
}

void setPetPos(int32_t x, int32_t y) { mascot.petPos = pxPoint{x, y}; }

// End-to-end tests put the free pet where they need it, e.g. on a test window's top edge, with
// ORVISK_PET_PLACE="x,y"; read only under the test switch.
bool testPlace(pxPoint& p) {
  if (!testSwitchOn()) return false;
  std::string v = envVar(L"ORVISK_PET_PLACE");
  int x = 0, y = 0;
  char tail = 0;
  // The trailing %c must stay unfilled: "12,34" converts 2 fields and is taken, while "12,34x"
  // converts 3 and is refused.
  if (v.empty() || std::sscanf(v.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return false;
  p = pxPoint{int32_t(x), int32_t(y)};
  return true;
}

}  // namespace

bool petIdle() {
  return petModeOn() && mascotFree();
}

void syncPetMode() {
  Config c = getCfg();
  // The first time pet mode is entered, the pet starts 120 scaled pixels plus its width left of
  // the work area's right edge, on the floor there. It waits 60 s before its first act.
  if (c.petMode) {
    strollSize();
    if (!mascot.petPlaced) {
      RECT work = workAreaOf(overlayHwnd);
      mascot.petPos.x = int32_t(work.right) - mascot.walkerW - sc(120);
      mascot.petPos.y = petFloorAt(mascot.petPos.x);
      // When the test switch is on, a test placement overrides that start.
      testPlace(mascot.petPos);
      mascot.petPlaced = true;
      mascot.petNextAct = steadyNow() + 60s;
    }
    panelCalls().applyClickThrough();
    // The walker is shown only when the mascot is free and its window exists.
    if (mascotFree() && walkerWnd) {
      placeWalkerAt(mascot.petPos);
      popupShow(walkerWnd);
    }
    kickAnim();
  } else if (mascot.petPlaced) {
    mascot.petPlaced = false;
    panelCalls().applyClickThrough();
    // On leaving pet mode the walker is hidden only when the mascot is at home; on any other
    // activity it stays shown.
    if (mascot.activity == mascotActivity::home) popupHide(walkerWnd);
  }
  // Records which mode was applied last.
  panelState.petModeApplied = c.petMode;
}

void updatePet() {
  if (!petIdle()) {
    // Both copies of the ride window are dropped together, so the next idle frame starts with no
    // ride.
    rideWnd = nullptr;
    ride.wnd = nullptr;
    return;
  }
  // A ride step that ends in a fall ends this frame. Otherwise the walker repaints and may still
  // choose an act.
  if (petRide()) return;
  popupRepaint(walkerWnd);

  bool resting = withCfg([](const Config& c) { return c.powerSave || c.petStay; });
  walkClock::time_point now = steadyNow();
  // Power save, stay, a shown sign or a wait that has not run out all skip choosing. The next wait
  // is set only when an act is chosen.
  if (resting || signActive() || now < mascot.petNextAct) return;
  mascot.petNextAct = now + std::chrono::seconds(18 + randBelow(32));

  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  walkWorld world = liveWalkWorld(g);
  // The surface is looked up from a point three units above petPos.
  surf cur = surfaceBelow(world.surfs, world.mons, mascot.petPos.x, mascot.petPos.y - 3 * g.u, g);
  petActIn in;
  in.pos = mascot.petPos;
  in.cur = cur;
  in.g = g;
  in.workAt = monitorWorkAt(world.mons);
  in.tryClimb = [] { return tryWindowClimb(); };
  in.anyFloorPoint = [&] {
    POINT p = randomWorldPoint(worldMonitors(), mascot.walkerW, mascot.walkerH, sc(20), true);
    return pxPoint{int32_t(p.x), int32_t(p.y)};
  };
  petAct act = choosePetAct(in, world.rnd);
  switch (act.kind) {
    case petActKind::none:
    // none and climb need nothing more here.
    case petActKind::climb: break;
    case petActKind::stroll: walkTo({mascot.petPos, act.to}, setPetPos); break;
    case petActKind::sameMonitor:
    case petActKind::anyMonitor: {
      walkPlan plan(mascot.petPos);
      // A move to a far point plans its route with homeFrom from the current surface.
      homeFrom(plan, world, act.to.x, act.to.y, cur);
      startPlannedWalk(plan, setPetPos);
      break;
    }
  }
}

std::pair<RECT, bool> liveWindowRect(HWND w) {
  if (!w || !IsWindowVisible(w) || IsIconic(w)) return {RECT{}, false};
  RECT r{};
  // DWM's extended frame bounds give the visible frame. GetWindowRect is the fallback when DWM
  // fails or reports right as 0.
  if (FAILED(DwmGetWindowAttribute(w, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r))) r = RECT{};
  if (r.right == 0 && !GetWindowRect(w, &r)) return {RECT{}, false};
  // A window with zero width or height counts as not live.
  return {r, r.right > r.left && r.bottom > r.top};
}

bool petRide() {
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  rideIn in;
  in.g = g;
  in.now = steadyNow();
  in.floorAt = [](int32_t x) { return petFloorAt(x); };
  // Asked only when the window moved: most frames need no monitor list.
  in.workAt = [](int32_t x, int32_t y) { return pxFromRect(monAt(worldMonitors(), x, y).work); };
  // scan refreshes the window lists through perchSpot and returns walkWindows.
  in.scan = [&]() -> const perchLists& {
    perchSpot(g);
    return walkWindows;
  };
  in.liveRect = [](const void* w) {
    // The rules code carries the window as a void pointer, and it is turned back into an HWND
    // here.
    auto [r, ok] = liveWindowRect(HWND(const_cast<void*>(w)));
    return std::pair<pxRect, bool>{pxFromRect(r), ok};
  };
  ride.wnd = rideWnd;
  // mascot.petPos itself moves with the window, so petFloorAt sees where the ride has taken it.
  rideOut out = rideStep(ride, mascot.petPos, in, sharedWalkRand());
  // Copied back so rideWnd shows a ride that was begun, changed or ended in this step.
  rideWnd = HWND(const_cast<void*>(ride.wnd));
  if (out.count) playCountN("rides", 1);
  if (!out.say.empty()) {
    say(out.say, 2000ms);
    // A spoken line also sets hopAt, which dbBurst reads as the last burst of joy.
    mascot.hopAt = steadyNow();
  }
  if (out.place) placeWalkerAt(mascot.petPos);
  if (out.fall) {
    // A fall starts a window fall and returns true, so updatePet stops for this frame.
    startWinFall(out.fallLine);
    return true;
  }
  return false;
}

namespace {
bool inPetMouse = false;  // our own ReleaseCapture inside a gesture is no loss
}  // namespace

void onPetCaptureLost() {
  // ReleaseCapture calls made inside onPetMouse end up here and are ignored.
  if (inPetMouse) return;
  // Losing capture during a grab counts as a release. Losing it while only armed just disarms.
  if (mascot.activity == mascotActivity::grabbed)
    onPetMouse(WM_LBUTTONUP);
  else
    mascot.dragArmed = false;  // only pressed: no poke
}

void onPetMouse(UINT msg) {
  // busy sets inPetMouse for the whole call, early returns included, and clears it on exit.
  struct flag {
    flag() { inPetMouse = true; }
    ~flag() { inPetMouse = false; }
  } busy;
  petMouseMsg m;
  switch (msg) {
    case WM_MOUSEMOVE: m = petMouseMsg::move; break;
    case WM_LBUTTONDOWN: m = petMouseMsg::leftDown; break;
    case WM_LBUTTONUP: m = petMouseMsg::leftUp; break;
    case WM_LBUTTONDBLCLK: m = petMouseMsg::leftDouble; break;
    case WM_RBUTTONUP: m = petMouseMsg::rightUp; break;
    // Any other message is ignored.
    default: return;
  }
  POINT c{};
  GetCursorPos(&c);
  petMouseFlags f;
  f.petMode = petModeOn();
  f.walking = mascot.activity == mascotActivity::walking;
  f.flying = mascot.activity == mascotActivity::flying;
  f.grabbed = mascot.activity == mascotActivity::grabbed;
  f.idle = petIdle();
  f.winPlay = mascot.winPlay != winPlayKind::none;
  f.away = !mascot.awayAt.empty();
  // dragArmed is copied into the rules state and back again, so changes made on either side are
  // kept.
  mouse.dragArmed = mascot.dragArmed;
  petMouseAct act = petMouseStep(mouse, m, pxPoint{int32_t(c.x), int32_t(c.y)}, f, liveWalkGeom(mascot.walkerW, mascot.walkerH));
  mascot.dragArmed = mouse.dragArmed;
  const petHooks& pet = petCalls();
  switch (act) {
    case petMouseAct::none: break;
    case petMouseAct::grab: pet.startGrab(); break;
    case petMouseAct::pet: pet.stroke(); break;
    case petMouseAct::arm:
      pet.armDrag();
      kickAnim();
      // Capture keeps mouse messages coming to the walker while the cursor leaves it.
      if (walkerWnd) SetCapture(walkerWnd);
      break;
    case petMouseAct::catchThrown:
      if (walkerWnd) SetCapture(walkerWnd);
      pet.startGrab();
      break;
    case petMouseAct::poke:
      // The capture-lost handler ignores this release because inPetMouse is set.
      ReleaseCapture();
      pet.poke();
      break;
    case petMouseAct::throwIt:
      ReleaseCapture();
      pet.releaseGrab();
      break;
    case petMouseAct::dance: pet.dance(); break;
    case petMouseAct::openWardrobe: windowCalls().openHub("wardrobe"); break;
  }
}

POINT petOverlayPos(int w, int h) {
  petPanelIn in;
  in.menuOpen = menuState.open;
  // Dragging the open menu in pet mode keeps its place here (cleared when the menu opens).
  in.menuDragged = petPanel.moved;
  in.menuDragPos = pxPoint{int32_t(petPanel.pos.x), int32_t(petPanel.pos.y)};
  in.menuAnchor = pxPoint{int32_t(menuState.anchor.x), int32_t(menuState.anchor.y)};
  in.signShown = speech.signShown;
  in.signLeft = int32_t(speech.signRect.left);
  in.signRight = int32_t(speech.signRect.right);
  // The pet's point follows its activity: the thrown point while grabbed or flying, the walk
  // position while walking, and the resting position otherwise.
  if (mascot.activity == mascotActivity::grabbed || mascot.activity == mascotActivity::flying)
    in.pet = pxPoint{int32_t(thrown.x), int32_t(thrown.y)};
  else if (mascot.activity == mascotActivity::walking)
    in.pet = mascot.walk.pos;
  else
    in.pet = mascot.petPos;
  in.g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  in.workAt = [](int32_t x, int32_t y) { return pxFromRect(workAreaAtPoint(x, y)); };
  pxPoint p = petPanelSpot(in, w, h);
  return POINT{p.x, p.y};
}
