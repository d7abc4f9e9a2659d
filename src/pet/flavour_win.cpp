// The mascot's daily flavour on the GUI thread: idle animations,
// greetings, tool remarks, the today line, confetti and crumbs, the cookie and the own lines.
#include "pet/flavour.h"

#include <optional>

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "bridge/mood.h"
#include "play/play.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "mascot/state.h"
#include "kit/panel.h"
#include "kit/paint.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "pet/stats.h"

using namespace std::chrono_literals;
using steadyClock = std::chrono::steady_clock;

const std::vector<std::string> cookieSprite{".CCCC.", "CCdCCC", "CCCCdC", "CdCCCC", "CCCdCC", ".CCCC."};
std::map<char, COLORREF> cookieColors{{'C', 0x569CD6}, {'d', 0x1E345C}};


namespace {

// Live confetti and crumbs; drawParticles drops the expired ones, so particlesAlive turns false
// once the last has lived out its life.
std::vector<particle> particles;

std::string idleKind;
steadyClock::time_point idleStart{};
steadyClock::time_point nextIdleAt{};  // the first idle animation comes 10 s after the first look

std::string lastToolKey;
steadyStamp lastToolSpeech;
steadyClock::time_point cookieAt{};

const std::vector<std::string> feedLines{"Mampf! Lecker!", "Nom nom nom …", "Kekse sind die Besten!", "Danke!"};

bool lineShowing(steadyClock::time_point now) { return now < speech.until; }


void addParticle(double x, double y, double vx, double vy, uint32_t col, double life, int32_t size) {
  particles.push_back(particle{x, y, vx, vy, col, steadyNow(), life, size});
}

}  // namespace

// ---------------------------------------------------------------- choice

const std::string& pickLine(const std::vector<std::string>& lines) {
  // Indexes without a check, so lines must not be empty; toolLine and customLine return "" before
  // calling it with an empty list.
  return lines[size_t(randBelow(int64_t(lines.size())))];
}

// ---------------------------------------------------------------- what the mascot wears

std::string toolAccessory(const std::vector<Session>& sessions) {
  // With tool animations off the mascot wears nothing, whatever the sessions do.
  if (!getCfg().animTools) return "";
  return accessoryFor(sessions);
}


// ---------------------------------------------------------------- idle animations

void idleFx(petFX& fx, int mood) {
  // No new pick and no pose while the user is needed, the panel is being dragged or mascotFree()
  // is false; a running kind is not cleared and resumes by elapsed time.
  if (mood == moodNeedsYou || panelState.dragging || !mascotFree()) return;
  if (withCfg([](const Config& c) { return c.powerSave || !c.animIdle; })) return;
  steadyClock::time_point now = steadyNow();
  // The first call only sets the clock, so the first animation starts no sooner than 10 s later.
  if (nextIdleAt == steadyClock::time_point{}) nextIdleAt = now + 10s;
  if (idleKind.empty() && now >= nextIdleAt) {
    Config c = getCfg();
    // The spin is offered only when not working, at play level 10 or more and with the game on.
    bool spinOpen = mood != moodWorking && playLevel() >= 10 && gameOn(c);
    std::vector<std::string> kinds = idleCandidates(localTm(wallNow()).tm_hour, mood, spinOpen);
    idleKind = pickLine(kinds);
    idleStart = now;
    // Set at the pick, so the gap counts from the start of this animation, not from its end.
    nextIdleAt = now + std::chrono::seconds(12 + randBelow(22));
    if (idleKind == "hop") mascot.hopAt = now;
    if (idleKind == "spin") startSpin();
    // Speech comes only when talking is allowed and no line is still up; a yawn speaks on a coin
    // flip.
    if (c.talk != "quiet" && !lineShowing(now)) {
      if (idleKind == "yawn") {
        if (randBelow(2) == 0) say("*gähn*", 1500ms);
      } else {
        std::string own = customLine();
        // With an own line available, chatty mode says it one time in 2 and other modes one time
        // in 4; otherwise the world's idle remark is said.
        int n = c.talk == "chatty" ? 2 : 4;
        if (own.empty() || randBelow(n) != 0)
          worldIdleSay();
        else
          say(own, 3500ms);
      }
    }
    kickAnim();
  }
  if (idleKind.empty()) return;
  idlePose p;
  // Once idleAt reports the end, the kind is cleared and this frame gets no pose.
  if (!idleAt(idleKind, std::chrono::duration<double>(now - idleStart).count(), dpiScale, p)) {
    idleKind.clear();
    return;
  }
  fx.dy += p.dy;
  if (p.lookX) fx.lookX = p.lookX;
  if (p.arm) fx.arm = p.arm;
  if (p.eyesClosed) fx.eyesShut = true;
  if (p.mouthOpen) fx.mouthOpen = true;
}

// ---------------------------------------------------------------- speech

void startIdleNow(const std::string& kind) {
  // Skips every gate in idleFx and replaces any running animation; nextIdleAt is left as it is.
  idleKind = kind;
  idleStart = steadyNow();
  kickAnim();
}

void greetings() {
  Config c = getCfg();
  if (!c.greetings || c.talk == "quiet") return;
  Time now = wallNow();
  greeting g = greetingAt(localTm(now));
  if (!g.slot) return;
  // The key is the local day plus the slot letter, so each slot greets at most once a day.
  std::string key = localDay(now) + g.slot;
  if (c.lastGreet == key) return;
  updateCfg([&](Config* live) { live->lastGreet = key; });
  mascot.hopAt = steadyNow();
  say(g.line, 4s);
  kickAnim();
}

std::string toolLine(const Session& s) {
  std::vector<std::string> lines = toolLines(s);
  return lines.empty() ? std::string() : pickLine(lines);
}

void toolSpeech(const std::vector<Session>& sessions) {
  const Session* s = newTool(sessions, lastToolKey);
  if (!s) return;
  Config c = getCfg();
  bool chatty = c.talk == "chatty";
  steadyClock::time_point now = steadyNow();
  // newTool has already recorded the tool as seen, so a call skipped here is never remarked on
  // later.
  if (c.talk == "quiet" || !mascotFree() || !longerAgo(lastToolSpeech, now, chatty ? 8s : 25s) || lineShowing(now))
    return;
  // Outside chatty mode four in ten remaining chances are dropped.
  if (!chatty && randBelow(10) < 4) return;
  std::string line = toolLine(*s);
  if (line.empty()) return;
  say(line, 3s);
  lastToolSpeech = now;
}

std::string customLine() {
  std::vector<std::string> lines = ownLines(getCfg().customLines);
  return lines.empty() ? std::string() : pickLine(lines);
}

std::string statsLine(const Config& c) { return statsLineFor(c, localDay(wallNow())); }

// ---------------------------------------------------------------- confetti, crumbs, cookie

void confetti() {
  confettiBurst();
  say("Geschafft!", 3500ms);
}

void confettiBurst() {
  // A negative panel width counts as 0, which puts every piece at x 0.
  double w = std::max(panelState.w, 0);
  for (int i = 0; i < 70; i++) {
    // Pieces start up to 40 scaled px above the panel's top and fall at 40 to 130 px/s.
    double x = randUnit() * w, y = -randUnit() * 40 * dpiScale;
    double vx = (randUnit() - 0.5) * 60, vy = randUnit() * 90 + 40;
    addParticle(x, y, vx, vy, confettiColors[randBelow(6)], 2.6, sc(3));
  }
  steadyClock::time_point now = steadyNow();
  mascot.hopAt = now;
  mascot.happyUntil = now + 3s;
  kickAnim();
}

void crumbs() {
  const RECT& m = mascotRect;
  for (int i = 0; i < 10; i++) {
    double x = (randUnit() - 0.5) * 20 + double(m.left + m.right) / 2;
    // Crumbs leave at 70 % of the mascot's height, within 10 px either side of its centre, and
    // first fly upward (negative vy).
    double y = m.top + 0.7 * (m.bottom - m.top);
    double vx = (randUnit() - 0.5) * 80, vy = -30 - randUnit() * 40;
    addParticle(x, y, vx, vy, 0x569CD6, 0.9, sc(2));
  }
}

bool particlesAlive() { return !particles.empty(); }

void drawParticles(HDC dc) {
  steadyClock::time_point now = steadyNow();
  // Expired particles are dropped at draw time, so the list only shrinks while something paints.
  std::erase_if(particles, [&](const particle& p) { return std::chrono::duration<double>(now - p.born).count() > p.life; });
  if (particles.empty()) return;
  static blockBatch blocks;  // kept: a frame allocates nothing once it has grown
  blocks.blocks.clear();
  for (const particle& p : particles) {
    int32_t x = 0, y = 0;
    particleAt(p, std::chrono::duration<double>(now - p.born).count(), x, y);
    blocks.add(x, y, x + p.size, y + p.size, p.col);
  }
  blocks.flush(dc);
}

bool cookieAvailable() { return steadyNow() >= cookieAt; }

void feed() {
  steadyClock::time_point now = steadyNow();
  mascot.chewUntil = now + 1400ms;
  playSoundOpt("feed", false);
  mascot.happyUntil = now + 2s;
  cookieAt = now + 3s;
  say(pickLine(feedLines), 2500ms);
  crumbs();
  spawnHearts(2);
  bumpStat([](Config& c) {
    c.statFed++;
    c.totalFed++;
    c.weekFed++;
  });
  playCount("feed");
  needsFeed(30);
}
