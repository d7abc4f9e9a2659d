/*
 * Runs the mascot's short random mini-events: a butterfly, a lucky coin and at night a shooting
 * star, all kept in the shared eventState. maybeEvent ends an event whose panel went away, then
 * asks startEventAt, which checks the gate and the schedule, picks a kind and decides in advance
 * whether the butterfly is caught. drawEvent, called while painting, animates by the time since
 * the start, runs the one-time reaction once through the done flag and ends the event when its
 * time is up.
 */
#include "mascot/events.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "base/random.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/mascot.h"
#include "mascot/petcalls.h"
#include "mascot/pixeled.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "kit/panel.h"
#include "kit/paint.h"

eventRecord eventState;

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> butterflyOpen = {"P.P", ".K.", "P.P"};
const std::vector<std::string> butterflyClosed = {".P.", "PKP", ".P."};
const std::map<char, COLORREF> butterflyColours = {{'P', 0xFFBE96}, {'K', 0x3C2828}};

void endEvent() { eventState.kind = miniEvent::none; }

}  // namespace

const char* miniEventName(miniEvent e) {
  switch (e) {
    case miniEvent::butterfly: return "butterfly";
    case miniEvent::coin: return "coin";
    case miniEvent::star: return "star";
    case miniEvent::none: break;
  }
  return "";
}

// The first event becomes possible 4 + randBelow(8) minutes after program start.
void initEvents() { eventState.nextAt = startTime + std::chrono::minutes(4 + randBelow(8)); }

miniEvent startEventAt(const eventGate& g, steadyTime now, int localHour,
                       const std::function<int64_t(int64_t)>& randBelow) {
  // A blocked call leaves nextAt alone, so the event starts at the first open moment after it.
  if (!g.randomEvents || g.powerSave || eventState.kind != miniEvent::none || !g.overlayVisible || g.menuOpen ||
      g.walking || now < eventState.nextAt)
    return miniEvent::none;
  // The next start is scheduled 10 + randBelow(20) minutes on, counted from this start.
  eventState.nextAt = now + std::chrono::minutes(10 + randBelow(20));
  // By day 2 of 3 picks are butterflies and 1 a coin; from 21:00 to 05:59 two stars join, giving
  // 2/5 butterfly, 1/5 coin, 2/5 star.
  std::vector<miniEvent> kinds = {miniEvent::butterfly, miniEvent::butterfly, miniEvent::coin};
  if (localHour >= 21 || localHour < 6) kinds.insert(kinds.end(), {miniEvent::star, miniEvent::star});
  eventState.kind = kinds[size_t(randBelow(int64_t(kinds.size())))];
  eventState.start = now;
  // Only the butterfly reads caught.
  eventState.caught = randBelow(2) == 1;
  eventState.done = false;
  return eventState.kind;
}

void maybeEvent() {
  // An event plays only while the panel paints it; one whose panel went away would never reach
  // its end and keep the animation timer running.
  if (eventState.kind != miniEvent::none && !panelState.visible) endEvent();
  Config c = getCfg();
  eventGate g{c.randomEvents, c.powerSave, panelState.visible, menuState.open, mascot.activity == mascotActivity::walking};
  // kickAnim is called only when an event actually started.
  if (startEventAt(g, steadyNow(), localTm(wallNow()).tm_hour, randBelow) != miniEvent::none) kickAnim();
}

void drawEvent(HDC dc, int w, int) {
  if (eventState.kind == miniEvent::none) return;
  steadyTime now = steadyNow();
  double t = std::chrono::duration<double>(now - eventState.start).count();
  int r = sc(3);
  double cx = (mascotRect.left + mascotRect.right) / 2.0;
  int top = mascotRect.top;

  if (eventState.kind == miniEvent::butterfly) {
    if (t > 6) return endEvent();
    double p = t / 6;
    // The butterfly crosses from sc(20) left of the panel to sc(20) past w in 6 s.
    double x = (w + sc(40)) * p - sc(20);
    double y = top - sc(6) + sc(10) * std::sin(3 * t);
    // A caught butterfly hovers above the mascot between 25 % and 45 % of its flight, 1.5 to 2.7
    // s.
    if (eventState.caught && p > 0.25 && p < 0.45) {
      x = cx + sc(4) * std::sin(5 * t);
      y = top - sc(10);
    }
    // The reaction runs once, the first time the butterfly is within sc(25) of the mascot's
    // centre.
    if (!eventState.done && std::fabs(x - cx) < sc(25)) {
      eventState.done = true;
      mascot.hopAt = now;
      if (eventState.caught) {
        say("Ein Schmetterling! Hallo du!", 3s);
        petCalls().spawnHearts(2);
      } else {
        say("Fast hätte ich ihn gehabt!", 2500ms);
      }
    }
    sprite(dc, int(x), int(y), r, 0, 0, int(8 * t) % 2 == 1 ? butterflyOpen : butterflyClosed, butterflyColours);
  } else if (eventState.kind == miniEvent::coin) {
    // The coin falls from 1.0 to 1.4 s, pays at 1.4 s, is no longer drawn after that and ends at
    // 2.4 s.
    if (t > 2.4) return endEvent();
    if (t > 1.4) {
      if (!eventState.done) {
        eventState.done = true;
        mascot.hopAt = now;
        mascot.happyUntil = now + 1500ms;
        say("Eine Glücksmünze für mein Album!", 3s);
        petCalls().bumpStat([](Config& c) { c.coins++; });
      }
      return;
    }
    double y = top - sc(30);
    if (t > 1) y = top - sc(30) + sc(26) * std::min(1.0, (t - 1) / 0.4);
    int c = int(cx - r) + (3 * r) / 2;
    // Its width swings with |cos(6t)| between sc(1) and sc(1) + 3r, so it seems to spin.
    int v = sc(1) + int(3 * r * std::fabs(std::cos(6 * t)));
    int iy = int(y);
    blockBatch bb;
    bb.add(c - v / 2, iy, c + v / 2, iy + 3 * r, 0x46D2FA);
    bb.add(c - v / 4, iy + r, c + v / 4, iy + 2 * r, 0x28A0CD);
    bb.flush(dc);
  } else if (eventState.kind == miniEvent::star) {
    // The star speaks at 0.3 s, is drawn until 1.2 s and ends at 3.2 s.
    if (t > 3.2) return endEvent();
    if (t > 0.3 && !eventState.done) {
      eventState.done = true;
      say("Eine Sternschnuppe! Wünsch dir was!", 3500ms);
      mascot.happyUntil = now + 2s;
    }
    if (t > 1.2) return;
    double p = t / 1.2;
    double x0 = (0.95 - 0.8 * p) * w, y0 = sc(8) + p * sc(30);
    int s = sc(2);
    blockBatch bb;
    for (int i = 0; i < 8; i++) {
      int x = int(x0 + sc(5) * i), y = int(y0 - sc(2) * i);
      // Eight tail blocks, blend weight 1 − 0.125·i, from 1 down to 0.125 at i = 7.
      bb.add(x, y, x + s, y + s, blend(0xC8F5FF, colBg, 1 - 0.125 * i));
    }
    bb.flush(dc);
  }
}

bool eventShown() { return eventState.kind != miniEvent::none; }
