#include "pet/interact.h"

#include <algorithm>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "bridge/mood.h"
#include "bridge/state.h"
#include "kit/panel.h"
#include "mascot/events.h"
#include "mascot/feelings.h"
#include "mascot/fxwin.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/worldmon.h"
#include "media/mediawin.h"
#include "media/music.h"
#include "pet/lucky.h"
#include "pet/needs.h"
#include "pet/trashbin.h"
#include "pet/tricks.h"
#include "win/mailbox.h"

cookieRecord cookieState;
void petNewsTick() {}

// ---------------------------------------------------------------- animation tick

namespace {

using namespace std::chrono_literals;

// The armed drag and the tick's own stamps; GUI thread only.
struct playRecord {
  steadyTime dragArmedAt{};
  steadyStamp lastShieldCheck;
  steadyStamp lastPanelFrame;
};
playRecord play;

}  // namespace

void armDrag() {
  mascot.dragArmed = true;
  play.dragArmedAt = steadyNow();
}

void resetPetPlay() {
  play = playRecord{};
  mascot.dragArmed = false;
  cookieState.dragging = false;
  cookieState.x = cookieState.y = 0;
  mascot.happyUntil = {};
}

animHooks& animCalls() {
  static animHooks hooks;
  return hooks;
}

bool isBusy() {
  Snapshot s = sessionState.snapshot();
  return currentMood(s.sessions, s.pending) == moodWorking;
}

bool fxActive() {
  // The pet's own stamps (hop, speech, happiness) are steady-clock times. A mascot that is not free
  // walks, is held, flies, plays on a window or is away (the UFO trip is a running adventure too).
  auto now = steadyNow();
  return trickActive() || luckyFlying() || (mediaHwnd && mediaCardActive()) || !mascotFree() || adventureRunning() ||
         musicDancing() || mascot.prankUntil || fxBusy() || animCalls().parcelWaiting() || reactionsActive() || eventShown() ||
         mascot.guestVisit || mascot.ball != ballPhase::inPanel || emotionShowing(now) || heartsAlive() ||
         particlesAlive() || coinPopsAlive() || napping() || cookieState.dragging || binGagActive() || now < speech.until ||
         now - mascot.hopAt < 500ms || now < mascot.happyUntil || panelState.mouseMode;
}

// The panel's mascot at home (its moves, a trick, a dance), the pet's effects, a dragged cookie, an
// event: what the panel's frame draws besides the decorations.
bool panelMoving() {
  return mascotFree() || heartsAlive() || particlesAlive() || coinPopsAlive() || cookieState.dragging || eventShown();
}

void onAnimTickWith(const animEnv& e) {
  steadyTime now = steadyNow();
  if (panelState.shieldUp && longerAgo(play.lastShieldCheck, now, 250ms)) {
    play.lastShieldCheck = now;
    if (e.shieldCovered()) e.raiseOurWindows();
  }
  if (mascot.dragArmed && now - play.dragArmedAt > 300ms && e.leftButtonDown()) e.startGrab();

  e.updateBinGag();
  e.updateBall();
  e.updatePet();
  e.updateWindowPlay();
  e.updateAdventure();
  e.updateAway();
  e.updateVisit();
  e.updateFX();
  e.updatePrank();
  e.updateMediaWin();
  e.expireInbox();
  e.updateThrow();
  e.updateWalker();
  e.updateBubble();
  e.updateLucky();

  constexpr int decoPace = 80;
  int next = e.fxActive() ? 33 : e.petIdle() ? 66 : e.decoActive() ? decoPace : 0;
  if (next != 0) {
    if (next != animTimerState.interval) {
      e.setTimer(next);
      animTimerState.interval = next;
    }
    animTimerState.on = true;
  } else {
    e.killTimer();
    animTimerState.on = false;
    animTimerState.interval = 0;
  }
  // While only windows outside the panel move (a stroll), the panel's frame keeps the decorations'
  // pace: its flakes step by the clock.
  bool due = next == 0 || next >= decoPace || !play.lastPanelFrame ||
             now - *play.lastPanelFrame >= std::chrono::milliseconds(decoPace) || now < *play.lastPanelFrame ||
             e.panelMoving();
  if (!due) return;
  play.lastPanelFrame = now;
  e.repaint();
}

POINT clampInArea(RECT area, int x, int y, int w, int h, double scale) {
  (void)h;
  if (area.left >= area.right) return POINT{x, y};
  int m60 = int(60 * scale + 0.5), m40 = int(40 * scale + 0.5);
  x = std::min(x, int(area.right) - m60);
  if (x + w < area.left + m60) x = area.left + m60 - w;
  y = std::min(y, int(area.bottom) - m40);
  y = std::max(y, int(area.top));
  return POINT{x, y};
}

POINT clampToScreen(int x, int y, int w, int h) {
  RECT area = workAreaAtPoint(x + w / 2, y + std::min(h, sc(40)) / 2);
  return clampInArea(area, x, y, w, h, dpiScale);
}
