/*
 * Keeps the mascot's hunger, energy and fun in the config and lets the mascot react to them.
 * needsTick runs the decay rules under the config lock. Only when needs actually decayed does it
 * pass the saved copy to needsSignal, which spaces out spoken complaints with file-scope time
 * stamps. Feeding, play and the nap's delayed bonus all go through changeNeeds, and each calls
 * needsInitAt with the current time before raising a value. The file also holds the spin and the
 * coin pops, whose state (spinAt, coinPops) is read every frame by spinFx and drawCoinPops.
 */
#include "pet/needs.h"

#include <cmath>
#include <ctime>
#include <numbers>
#include <thread>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/play.h"
#include "mascot/state.h"
#include "mascot/feelings.h"
#include "mascot/walker.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/needrules.h"
#include "pet/petbubble.h"
#include "pet/trashbin.h"

using namespace std::chrono_literals;
using steadyClock = std::chrono::steady_clock;

namespace {

// A default spinAt means no spin has started, which spinFx checks. signalledOnce lets the first
// signal through whatever the steady clock's epoch is.
steadyClock::time_point lastNeedsSignal{}, spinAt{};
bool signalledOnce = false;

// One rising coin: born may lie in the future, which staggers a burst, and dx is its sideways
// drift factor.
struct coinP {
  steadyClock::time_point born;
  double dx = 0;
};
std::vector<coinP> coinPops;

// Indexes with randBelow of the list size; levelLine checks for an empty list before calling this.
const std::string& pick(const std::vector<std::string>& lines) {
  return lines[size_t(randBelow(int64_t(lines.size())))];
}

// Copies the four need fields between Config and needsState so the rules work on a plain struct.
needsState needsOf(const Config& c) { return needsState{c.hunger, c.energy, c.fun, c.needsAt}; }
void storeNeeds(Config& c, const needsState& s) {
  c.hunger = s.hunger;
  c.energy = s.energy;
  c.fun = s.fun;
  c.needsAt = s.needsAt;
}

// Wall-clock seconds, because needsAt is kept in the config rather than on the steady clock.
int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(wallNow().time_since_epoch()).count();
}

// localtime_s here takes (tm*, time_t*); the local hour, 0 to 23, goes to the decay rules.
int localHour(int64_t unix) {
  std::time_t t = std::time_t(unix);
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm.tm_hour;
}

// Changes the live needs under the lock; updateCfg saves the result once.
void changeNeeds(const std::function<void(needsState&)>& fn) {
  updateCfg([&](Config* c) {
    needsState s = needsOf(*c);
    fn(s);
    storeNeeds(*c, s);
  });
}

bool mascotOccupied() {
  return mascotAvailability(mascot) != mascotAvail::free;
}

}  // namespace

void needsInit(Config& c) {
  needsState s = needsOf(c);
  needsInitAt(s, unixNow());
  storeNeeds(c, s);
}

void needsTick() {
  if (cfgValue(&Config::needsOff)) return;
  int64_t now = unixNow();
  // Idle seconds and the nap state are inputs to needsDecay.
  double idle = std::chrono::duration<double>(idleFor()).count();
  bool nap = napping();
  int hour = localHour(now);
  needsAct act = needsAct::none;
  // Runs every few seconds and mostly changes nothing: then nothing is copied or saved.
  std::optional<Config> copy = updateCfgIf([&](Config* live) {
    needsState s = needsOf(*live);
    act = needsDecay(s, now, hour, idle, nap);
    if (act == needsAct::none) return false;
    storeNeeds(*live, s);
    return true;
  });
  // Only a decay triggers speech; other non-none results are just saved. The copy is the config as
  // saved, read outside the lock.
  if (copy && act == needsAct::decay) needsSignal(*copy);
}

void needsSignal(const Config& c) {
  steadyClock::time_point now = steadyNow();
  // 720 s is twelve minutes between complaints.
  if (signalledOnce && now - lastNeedsSignal < 720s) return;
  // Does not talk over a line that is still showing.
  if (now < speech.until) return;
  if (mascotOccupied()) return;
  // In quiet mode it goes on only when randBelow(3) gives 0, so about one time in three.
  if (c.talk == "quiet" && randBelow(3) != 0) return;
  switch (lowNeed(needsOf(c))) {
    case needKind::hunger:
      say(pick({"*Magenknurren* 🍖", "Hast du vielleicht einen Keks für mich? 🍪", "Mein Bauch macht komische Geräusche …"}),
          3500ms);
      setEmotion("question", 2000ms);
      break;
    case needKind::energy:
      startIdleNow("yawn");
      say(pick({"*gähn* … ein Nickerchen wär schön.", "Ich bin ein bisschen müde 😴"}), 3500ms);
      break;
    case needKind::fun:
      say(pick({"Mir ist langweilig … spielst du mit mir?", "Wirf mich doch mal! 🎈", "Lust auf eine Runde Ball?"}),
          3500ms);
      setEmotion("question", 2000ms);
      break;
    // Nothing low: returns before stamping, so the next decay may try again at once.
    case needKind::none: return;
  }
  // Stamped only after something was actually said.
  lastNeedsSignal = now;
  signalledOnce = true;
  kickAnim();
}

void needsFeed(int n) {
  if (getCfg().needsOff) return;
  int64_t now = unixNow();
  changeNeeds([&](needsState& s) {
    needsInitAt(s, now);
    s.hunger = needClamp(s.hunger + n);
  });
}

void needsFun(int n) {
  if (getCfg().needsOff) return;
  int64_t now = unixNow();
  changeNeeds([&](needsState& s) {
    needsInitAt(s, now);
    s.fun = needClamp(s.fun + n);
  });
}

bool napping() { return steadyNow() < mascot.napUntil; }

void startNap() {
  // A second call during a nap does nothing, so the +40 bonus is never queued twice for one nap.
  if (napping()) return;
  mascot.napUntil = steadyNow() + 60s;
  say(pick({"Nur fünf Minuten …", "Gute Nacht! 💤", "Ich mach kurz die Augen zu."}), 2500ms);
  // The worker sleeps 61 s, one second past napUntil, then adds 40 energy under the config lock;
  // the GUI thread is not blocked.
  goSafe("nap", [] {
    std::this_thread::sleep_for(61s);
    int64_t now = unixNow();
    changeNeeds([&](needsState& s) {
      needsInitAt(s, now);
      s.energy = needClamp(s.energy + 40);
    });
  });
  kickAnim();
}

std::vector<mItem> needsMenuItems() {
  Config c = getCfg();
  // No rows at all when needs are off or hunger is at or below 0.
  if (c.needsOff || c.hunger <= 0) return {};
  std::vector<mItem> rows;
  if (c.hunger < 50 && cookieAvailable())
    rows.push_back(selRow(std::string("🍪 ") + L("Füttern"), 0x78BEFA,
                          [] {
                            panelCalls().closeMenu();
                            feed();
                          },
                          L("Pemmi hat Hunger")));
  if (c.energy < 50 && !napping())
    rows.push_back(selRow(std::string("😴 ") + L("Nickerchen machen"), 0xFFA096,
                          [] {
                            panelCalls().closeMenu();
                            startNap();
                          },
                          L("eine Minute Pause, dann wieder fit")));
  // The dots summary appears only when a feed or nap row exists, and goes first.
  if (rows.empty()) return {};
  mItem dots;
  dots.kind = rowText;
  dots.color = colDim;
  dots.text = "🍖 " + needDots(c.hunger) + "   ⚡ " + needDots(c.energy) + "   🎈 " + needDots(c.fun);
  rows.insert(rows.begin(), dots);
  return rows;
}

std::string levelLine() {
  std::vector<std::string> lines = levelLinesFor(playLevel());
  return lines.empty() ? std::string() : pick(lines);
}

bool worldIdleSay() {
  std::string line = levelLine();
  if (line.empty() || randBelow(5) != 0) return false;
  if (!gameOn(getCfg())) return false;
  say(line, 3500ms);
  return true;
}

void startSpin() {
  steadyClock::time_point now = steadyNow();
  // A spin also starts a hop at the same instant.
  spinAt = mascot.hopAt = now;
  setEmotion("sparkle", 1500ms);
  kickAnim();
}

void spinFx(petFX& fx) {
  double t = std::chrono::duration<double>(steadyNow() - spinAt).count();
  // Active only for the 1.2 s after startSpin.
  if (spinAt == steadyClock::time_point{} || t < 0 || t >= 1.2) return;
  static const int look[4] = {1, 0, -1, 0};
  // The gaze changes every 0.1 s and cycles every 0.4 s; e.g. t = 0.35 gives floor(3.5) = 3, so
  // look 0 and eyes shut.
  int i = int(std::floor(10 * t)) % 4;
  fx.lookX = look[i];
  fx.eyesShut = i == 1 || i == 3;
  // A sideways sway of sc(2) px amplitude with a 0.5 s period.
  fx.dx += int(double(sc(2)) * std::sin(4 * std::numbers::pi * t));
  fx.happy = true;
}

void coinPop(int n) {
  steadyClock::time_point now = steadyNow();
  int count = coinPopCount(n);
  // Each coin is born 110 ms after the one before; (randUnit() - 0.5) * 2 centres the drift on
  // zero.
  for (int i = 0; i < count; i++) coinPops.push_back(coinP{now + i * 110ms, (randUnit() - 0.5) * 2});
  playSoundOpt("feed", false);
  kickAnim();
}

bool coinPopsAlive() {
  steadyClock::time_point now = steadyNow();
  // Drops coins older than 1.2 s; coins not yet born stay.
  std::erase_if(coinPops, [&](const coinP& c) { return now - c.born > 1200ms; });
  return !coinPops.empty();
}

void drawCoinPops(HDC dc, int x, int y, int u) {
  steadyClock::time_point now = steadyNow();
  for (const coinP& c : coinPops) {
    double a = std::chrono::duration<double>(now - c.born).count();
    // Skips coins not yet born and any past their life.
    if (a < 0 || a > 1.2) continue;
    // Rises on a sine to about 6u near a = 0.45, then sinks to sin(0.9π) ≈ 0.31 of that height at
    // a = 0.9 and holds there until 1.2 s.
    double h = std::sin(std::min(1.0, a / 0.9) * 0.9 * std::numbers::pi);
    // The width follows |cos(9a)| so the coin seems to turn; the +1 keeps it at least one pixel
    // wide.
    int w = int(3 * u * std::abs(std::cos(9 * a))) + 1;
    // Drifts sideways by dx · 6u per second of age.
    int cx = x + int(c.dx * u * 6 * a), top = y - int(u * h * 6);
    fillRect(dc, RECT{cx - w / 2, top, cx + w / 2 + 1, top + 3 * u}, 0x46D2FA);
    // The inner highlight is half the width and covers only the middle u row of the 3u coin.
    fillRect(dc, RECT{cx - w / 4, top + u, cx + w / 4 + 1, top + 2 * u}, 0x28A0CD);
  }
}
