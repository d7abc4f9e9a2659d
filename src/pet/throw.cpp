#include "pet/throw.h"

#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/toast.h"
#include "mascot/sitetimes.h"
#include "mascot/worldmon.h"
#include "play/achieve.h"
#include "play/play.h"
#include "mascot/ladder.h"
#include "mascot/physwalk_win.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "kit/panel.h"
#include "pet/gesturecalls.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "pet/stats.h"
#include "pet/trashbin.h"

using namespace std::chrono_literals;
using steadyClock = std::chrono::steady_clock;

namespace {

sampleRing grabSamples;  // the pointer's input while held, at the input's own times
// The same input in the order it came, for the let-go: under Wine a program also gets moves back
// where the pointer was put, stamped when it handled them.
std::vector<motionSample> grabTrail;
// The press that armed the grab: a busy program may take the whole swing as one move that starts
// the grab, and the swing is measured from the press.
std::optional<motionSample> grabPress;
std::optional<steadyClock::time_point> grabLetGoAt;  // the button-up that ends the grab
steadyClock::time_point grabStart{}, grabAnimAt{};
double swingPos = 0, swingVel = 0;
std::vector<pxMon> flightMonitors;
std::vector<pxRect> ledges;

constexpr double throwLimit = 4000;  // px/s per axis
constexpr double homeSpeed = 900;    // slower over the panel: put back home

const std::string& pick(const std::vector<std::string>& lines) {
  return lines[size_t(randBelow(int64_t(lines.size())))];
}

double speedOf(vel2 v) { return std::hypot(v.x, v.y); }

flightRules mascotRules() {
  Config c = getCfg();
  flightRules r;
  r.w = mascot.walkerW;
  r.h = mascot.walkerH;
  r.foot = walkUnit();
  r.g = sc(2600) * gravityFactor(c.gravity);
  r.e = bounceRestitution(c.bounce);
  return r;
}

void placeThrown() {
  if (!walkerWnd) return;
  popupMove(walkerWnd, int(std::trunc(thrown.x)), int(std::trunc(thrown.y)));
  popupRepaint(walkerWnd);
}

void letGoOfMouse() {
  panelCalls().releaseMouse();
  panelCalls().applyClickThrough();
}

// The monitors, and the visible tops of the windows over them, as the throw sees them.
void takeFlightWorld() {
  std::vector<monRect> mons = worldMonitors();
  flightMonitors = pxMonitors(mons);
  ledges.clear();
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  for (const surf& s : worldSurfaces(mons, g))
    if (!s.floor) ledges.push_back(s.win);
}

}  // namespace

vel2 grabVel() { return heldVelocity(grabSamples); }

void followCursor() {
  POINT c{};
  GetCursorPos(&c);
  gestureCalls().heldAt(int(c.x), int(c.y));
  thrown.x = double(c.x - mascot.walkerW / 2);
  thrown.y = double(c.y - 9 * walkUnit());
  placeThrown();
}

namespace {

// The held mascot's place at the point and time of the message being handled: a busy program
// handles a swing late, sometimes all of it at once, and the throw must still have the speed of
// the hand. The time on the steady clock.
motionSample sampleAt() {
  DWORD pos = GetMessagePos();
  int32_t age = int32_t(GetTickCount() - DWORD(GetMessageTime()));
  if (age > 10000 || age < -10000) age = 0;
  steadyTime at = steadyNow() - std::chrono::milliseconds(age);
  return motionSample{double(short(LOWORD(pos)) - mascot.walkerW / 2), double(short(HIWORD(pos)) - 9 * walkUnit()), at};
}

steadyTime sampleMessage() {
  motionSample m = sampleAt();
  grabSamples.add(m.x, m.y, m.t);
  if (grabTrail.size() >= 64) grabTrail.erase(grabTrail.begin());
  grabTrail.push_back(m);
  return m.t;
}

}  // namespace

void grabInput(UINT msg) {
  if (msg == WM_LBUTTONDOWN && mascot.activity != mascotActivity::grabbed) {
    grabPress = sampleAt();
    return;
  }
  if (mascot.activity != mascotActivity::grabbed || (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP)) return;
  steadyTime at = sampleMessage();
  if (msg == WM_LBUTTONUP) grabLetGoAt = at;
}

void startGrab() {
  mascot.dragArmed = false;
  if (mascot.activity == mascotActivity::walking || mascot.winPlay != winPlayKind::none) {
    stopWalkForGrab();
    siteWalkEnded();  // a visit's walk on the website ends with the grab
  }
  if (mascot.activity == mascotActivity::flying && mascot.awayAt.empty()) {
    mascot.activity = mascotActivity::home;
    thrown.restUntil = {};
  }
  if (!mascot.awayAt.empty()) {
    updToast(std::string(L("Dein Maskottchen ist gerade bei")) + " " + mascot.awayAt + " – " + L("es kommt gleich von allein zurück."),
             0xAA96FF);
    return;
  }
  mascot.activity = mascotActivity::grabbed;
  steadyClock::time_point now = steadyNow();
  mascot.lastPetted = now;
  grabStart = now;
  locateRecycleBin();
  putSignAway();
  swingPos = swingVel = 0;
  strollSize();
  grabSamples = sampleRing{};
  grabTrail.clear();
  if (grabPress) grabTrail.push_back(*grabPress);
  grabPress.reset();
  grabLetGoAt.reset();
  followCursor();
  // Where the hand was when the grab began (the move or the tick that began it), not where it is
  // by now.
  sampleMessage();
  if (walkerWnd) popupShow(walkerWnd);
  say(pick({"Hui, hoch hinaus!", "Lass mich nicht fallen!", "Wohin geht's?"}), 2000ms);
  kickAnim();
}

void releaseGrab() {
  mascot.activity = mascotActivity::home;
  int u = walkUnit();
  if (mascot.binGag == binGagPhase::none && binCatches(pxFromRect(binRect), thrown.x, thrown.y, mascot.walkerW, u)) {
    startBinGag();
    letGoOfMouse();
    return;
  }
  steadyClock::time_point now = steadyNow();
  // Measured up to the button-up; a grab lost some other way ends now.
  vel2 v = letGoVelocity(grabTrail, grabLetGoAt.value_or(now));
  grabLetGoAt.reset();
  POINT cur{};
  GetCursorPos(&cur);
  RECT panel{};
  bool overPanel = overlayHwnd && GetWindowRect(overlayHwnd, &panel) && cur.x >= panel.left &&
                   cur.x <= panel.right && cur.y >= panel.top && cur.y <= panel.bottom;
  if (!getCfg().petMode && speedOf(v) < homeSpeed && overPanel) {
    popupHide(walkerWnd);
    mascot.hopAt = now;
    say(pick({"Danke fürs Zurückbringen!", "Wieder daheim!", "Puh, zurück!"}), 2000ms);
    letGoOfMouse();
    return;
  }
  v = clampVel(v, throwLimit);
  thrown.vx = v.x;
  thrown.vy = v.y;
  mascot.activity = mascotActivity::flying;
  thrown.restUntil = {};
  thrown.bounces = 0;
  thrown.startX = thrown.x;
  thrown.lastFrame = now;
  takeFlightWorld();
  if (speedOf(v) > homeSpeed) {
    say("Huiiii!", 2000ms);
    playSoundOpt("throw", false);
    bumpStat([](Config& c) { c.throws++; });
    playCount("throw");
    needsFun(10);
  }
  kickAnim();
  letGoOfMouse();
}

void walkHomeFrom(int x, int y) {
  if (getCfg().petMode) {
    mascot.petPos = pxPoint{int32_t(x), int32_t(y)};
    mascot.petPlaced = true;
    if (walkerWnd) popupMove(walkerWnd, x, y);
    return;
  }
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  startPlannedWalk(planHome(liveWalkWorld(g), int32_t(x), int32_t(y), mascotHome()), nullptr);
  if (mascot.activity != mascotActivity::walking) popupHide(walkerWnd);  // no way home: it is home already
}

void flyMascot(double x, double y, vel2 v) {
  v = clampVel(v, throwLimit);
  thrown.x = x;
  thrown.y = y;
  thrown.vx = v.x;
  thrown.vy = v.y;
  mascot.activity = mascotActivity::flying;
  thrown.restUntil = {};
  thrown.bounces = 0;
  thrown.startX = x;
  thrown.lastFrame = steadyNow();
  takeFlightWorld();
  if (walkerWnd) {
    popupShow(walkerWnd, RECT{LONG(x), LONG(y), LONG(x) + mascot.walkerW, LONG(y) + mascot.walkerH});
    InvalidateRect(walkerWnd, nullptr, FALSE);
  }
  kickAnim();
}

void updateThrow() {
  if (mascot.activity == mascotActivity::grabbed) {
    followCursor();
    return;
  }
  if (mascot.activity != mascotActivity::flying) return;
  steadyClock::time_point now = steadyNow();
  double dt = std::min(0.05, std::max(0.0, std::chrono::duration<double>(now - thrown.lastFrame).count()));
  thrown.lastFrame = now;
  if (thrown.restUntil != steadyClock::time_point{}) {
    if (now < thrown.restUntil) {
      popupRepaint(walkerWnd);
      return;
    }
    thrown.restUntil = {};
    mascot.activity = mascotActivity::home;
    walkHomeFrom(int(std::trunc(thrown.x)), int(std::trunc(thrown.y)));
    return;
  }
  if (flightMonitors.empty()) flightMonitors = pxMonitors(worldMonitors());

  flightRules r = mascotRules();
  int u = walkUnit();
  flyer f{thrown.x, thrown.y, thrown.vx, thrown.vy, thrown.bounces};
  flightHooks h;
  h.intoBin = [&](const flyer& at) {
    return mascot.binGag == binGagPhase::none && binCatches(pxFromRect(binRect), at.x, at.y, mascot.walkerW, u);
  };
  h.handOff = [&](bool toLeft, const flyer& at) {
    return gestureCalls().thrownOff(toLeft, at.y + mascot.walkerH / 2, at.vx, at.vy);
  };
  flightStep step = stepFlight(f, flightWorld{flightMonitors, ledges}, r, dt, h);
  thrown.x = f.x;
  thrown.y = f.y;
  thrown.vx = f.vx;
  thrown.vy = f.vy;
  thrown.bounces = f.bounces;
  if (step == flightStep::bin) {
    startBinGag();
    return;
  }
  if (step == flightStep::away) return;
  if (step == flightStep::rested) {
    // The monitors may have changed since the release: it rests where it can be seen.
    std::vector<pxMon> live = pxMonitors(worldMonitors());
    keepOnMonitors(f, live, r);
    thrown.x = f.x;
    thrown.y = f.y;
    thrown.restUntil = now + 1600ms;
    playSoundOpt("land", false);
    say(pick({"Nochmal!", "Uff … alles dreht sich!", "Das war toll!", "Huch, wo bin ich?"}), 2500ms);
    const pxMon& m = live[size_t(monIndexAt(live, int64_t(f.x) + r.w / 2, int64_t(f.y) + r.h / 2))];
    if (throwAchieved(thrown.bounces, thrown.startX, f.x, m)) unlockAch("throw");
  }
  placeThrown();
}

void grabAnim(petFX& fx, int& pose, int& frame) {
  steadyClock::time_point now = steadyNow();
  double dt = std::chrono::duration<double>(now - grabAnimAt).count();
  if (!(dt > 0 && dt <= 0.1)) dt = 0.03;
  grabAnimAt = now;
  vel2 v{};
  if (grabSamples.count > 0 && now - grabSamples.slots[size_t((grabSamples.count - 1) % 6)].t <= 150ms) v = grabVel();
  double speed = speedOf(v);
  // A damped spring driven against the horizontal motion: the body swings behind the hand.
  double bound = 3.0 * walkUnit();
  swingVel += (60 * (-0.012 * v.x - swingPos) - 5 * swingVel) * dt;
  swingPos += swingVel * dt;
  if (swingPos > bound || swingPos < -bound) {
    swingPos = std::clamp(swingPos, -bound, bound);
    swingVel = 0;
  }
  fx.dx = int(swingPos);
  int64_t ms = steadyMs(now);
  if (now - grabStart < 1100ms || speed <= 150) {  // it wriggles
    pose = poseWalk;
    fx.still = false;
    fx.mouthOpen = true;
    frame = int(ms / 120);
    fx.arm = int((ms / 90) % 2) + 1;
  } else if (speed > 900) {
    pose = poseJump;
    fx.mouthOpen = true;
    frame = int(ms / 70);
    fx.arm = int((ms / 90) % 2) + 1;
  } else {
    pose = poseWalk;
    frame = int(ms / 120);
    fx.arm = int((ms / 240) % 2) + 1;
  }
  fx.lookX = v.x > 80 ? 1 : v.x < -80 ? -1 : 0;
  if (v.y < -200) fx.lookY = -1;
  if (v.y > 200) fx.lookY = 1;
}
