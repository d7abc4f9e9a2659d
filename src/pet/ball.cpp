#include "pet/ball.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/config.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/play.h"
#include "mascot/feelings.h"
#include "mascot/mascot.h"
#include "mascot/physwalk_win.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "kit/panel.h"
#include "pet/ballrules.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "pet/stats.h"

using namespace std::chrono_literals;

HWND ballWnd = nullptr;

namespace {

// The ball's own state beside its phase in the mascot's record.
struct ballToy {
  int size = 20;
  flyer f;  // top-left and velocity, screen px
  sampleRing samples;
  steadyTime lastFrame{}, flightStart{};
  std::vector<pxRect> windows;  // the window tops it can land on, taken at the release
  steadyTime fetchWalk{};       // start of the walk that fetches or carries it
};
ballToy toy;

const std::string& pick(const std::vector<std::string>& lines) {
  return lines[size_t(randBelow(int64_t(lines.size())))];
}

void placeBall() { popupMove(ballWnd, int(std::trunc(toy.f.x)), int(std::trunc(toy.f.y))); }

// Back into the panel: nothing flies and nothing waits for a fetch, so the fast frames stop.
void ballHome() {
  mascot.ball = ballPhase::inPanel;
  popupHide(ballWnd);
}

void followBall() {
  POINT c{};
  GetCursorPos(&c);
  toy.f.x = double(c.x - toy.size / 2);
  toy.f.y = double(c.y - toy.size / 2);
  toy.samples.add(toy.f.x, toy.f.y, steadyNow());
  placeBall();
}

// Home with the ball: it goes back into the panel and the mascot celebrates the catch.
void fetchDone(int32_t x, int32_t y) {
  mascot.ball = ballPhase::inPanel;
  if (getCfg().petMode) {
    mascot.petPos = pxPoint{x, y};
    mascot.petPlaced = true;
    popupMove(walkerWnd, x, y);
  } else {
    popupHide(walkerWnd);
  }
  steadyTime now = steadyNow();
  mascot.hopAt = now;
  mascot.happyUntil = now + 1500ms;
  setEmotion("heart", 1500ms);
  say(pick({"Nochmal!", "Hab ihn!", "Gefangen!", "Noch mal werfen?"}), 2500ms);
  bumpStat([](Config& c) { c.ballCatches++; });
  playCount("play");
  playCountN("ballCatches", 1);
  needsFun(10);
}

// At the ball: it goes into the mouth and the mascot carries it home.
void pickedUp(int32_t x, int32_t y) {
  mascot.ball = ballPhase::carried;
  popupHide(ballWnd);
  playSoundOpt("poke", false);
  walkTo({pxPoint{x, y}, mascotHome()}, fetchDone);
  if (mascot.activity == mascotActivity::walking)
    toy.fetchWalk = mascot.walk.start;
  else
    fetchDone(x, y);  // it picked the ball up at home
}

// The ball has come to rest: the mascot says so and walks from home to it. A mascot that is away,
// busy or held cannot go, and a walk that does not start leaves nobody to fetch: the ball goes
// back into the panel.
void startFetch() {
  if (!walkerWnd || !mascotFree()) {
    ballHome();
    return;
  }
  strollSize();
  pxPoint at = fetchSpot(toy.f.x, toy.f.y, toy.size, walkUnit());
  walkTo({mascotHome(), at}, pickedUp);
  if (mascot.activity != mascotActivity::walking) {
    ballHome();
    return;
  }
  toy.fetchWalk = mascot.walk.start;
  say(pick({"Ich hol ihn!", "Meins!", "Juhu, ein Ball!"}), 2000ms);
}

void ballLands() {
  mascot.ball = ballPhase::lying;
  placeBall();
  startFetch();
}

}  // namespace

bool ballHeld() { return mascot.ball == ballPhase::held; }

void createBallWindow() {
  toy.size = 5 * sc(4);
  popupKind kind;
  kind.cls = "OrviskBall";
  kind.title = "Ball";
  kind.procName = "ballWndProc";
  kind.layer = popupLayer::front;
  kind.paint = [](HDC dc, const pixView&) {
    fillRect(dc, RECT{0, 0, toy.size, toy.size}, layerColorKey);
    sprite(dc, 0, 0, toy.size / 5, 0, 0, menuBallRows, menuBallColors);
  };
  ballWnd = makePopup(kind, toy.size, toy.size);
}

void grabBall() {
  mascot.ball = ballPhase::held;
  toy.samples = sampleRing{};
  followBall();
  popupShow(ballWnd, RECT{LONG(toy.f.x), LONG(toy.f.y), LONG(toy.f.x) + toy.size, LONG(toy.f.y) + toy.size});
  say(pick({"Oh, ein Ball!", "Wirf ihn, wirf ihn!", "Ich bin bereit!"}), 2000ms);
  kickAnim();
}

void releaseBall() {
  if (mascot.ball != ballPhase::held) return;
  steadyTime now = steadyNow();
  vel2 v = clampVel(releaseVelocity(toy.samples, now), 4500);
  toy.f.vx = v.x;
  toy.f.vy = v.y;
  toy.f.bounces = 0;
  mascot.ball = ballPhase::flying;
  toy.lastFrame = toy.flightStart = now;
  // The window tops over the panel's monitor, as a stroll would see them.
  perchSpot(liveWalkGeom(mascot.walkerW, mascot.walkerH));
  toy.windows = walkWindows.perchRects;
  kickAnim();
}

void updateBall() {
  if (mascot.ball == ballPhase::held) {
    followBall();
    return;
  }
  if (fetchLost(mascot, toy.fetchWalk)) {
    ballHome();
    return;
  }
  if (mascot.ball != ballPhase::flying) return;
  steadyTime now = steadyNow();
  double dt = std::min(0.05, std::max(0.0, std::chrono::duration<double>(now - toy.lastFrame).count()));
  toy.lastFrame = now;
  // The panel's monitor is the ball's whole world: it never leaves it.
  pxRect a = pxFromRect(workAreaOf(overlayHwnd));
  flightRules r = ballFlightRules(toy.size, sc(2600) * gravityFactor(getCfg().gravity));
  flightStep s = stepFlight(toy.f, flightWorld{{pxMon{a, a}}, toy.windows}, r, dt);
  if (s == flightStep::rested || now - toy.flightStart > ballFlightLimit) {
    ballLands();
    return;
  }
  placeBall();
}
