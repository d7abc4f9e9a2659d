/*
 * Keeps the mascot's emotion bubble and emotes. setEmotion and the wave keep their deadlines in
 * file-level steady-clock times, and the query functions compare the current time against them.
 * emotionFactsAt gathers the inputs (a timed override, pending tool requests, failed or freshly
 * finished sessions, tiredness), and emotionFor turns them and the mood into a bubble name.
 * currentEmotion fills in the live configuration, tiredness and wall time. drawEmotion paints a
 * name as a pixel icon in a rounded bubble, and emote starts the user's emotes; both setEmotion
 * and emote end with kickAnim so the animation timer runs.
 */
#include "mascot/feelings.h"

#include <map>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/itemdrawdb.h"
#include "play/itemsdb.h"
#include "itemart/db.h"
#include "play/play.h"
#include "mascot/petcalls.h"
#include "mascot/speech.h"
#include "kit/theme.h"
#include "bridge/mood.h"

namespace {

// The emotion shown while steadyNow() is before emotionUntil; the name stays set afterwards, but
// emotionFactsAt reads it only while timed.
std::string emotionOverride;
steadyTime emotionUntil{};  // a duration: a change of the system time must not stretch it
// While the steady clock is before this, emoteFx moves the arm and emotionShowing and waving
// report true.
std::chrono::steady_clock::time_point waveUntil{};

// Each icon is rows of one-character cells; '.' has no entry in emotionColours. The map is built
// on first use.
const std::map<std::string, std::vector<std::string>>& emotionIcons() {
  static const std::map<std::string, std::vector<std::string>> icons = {
      {"question", {".KKK.", "K...K", "...K.", "..K..", ".....", "..K.."}},
      {"alert", {"..K..", "..K..", "..K..", "..K..", ".....", "..K.."}},
      {"idea", {".YYY.", "YYWYY", "YYYYY", ".YYY.", "..G..", "..G.."}},
      {"heart", {".R.R.", "RRRRR", "RRRRR", ".RRR.", "..R.."}},
      {"sweat", {"..B..", ".BB..", "BBBB.", "BWBB.", ".BB.."}},
      {"angry", {"R...R", ".R.R.", "..R..", ".R.R.", "R...R"}},
      {"music", {"..KK.", "..K.K", "..K..", "KKK..", "KKK.."}},
      {"sparkle", {"..Y..", "..Y..", "YYWYY", "..Y..", "..Y.."}},
  };
  return icons;
}

const std::map<char, COLORREF> emotionColours = {{'K', 0x20232D}, {'Y', 0x3CCDFA}, {'W', 0xFFFFFF},
                                                 {'G', 0xA09696}, {'R', 0x6446EB}, {'B', 0xF0A05A}};

// Indexes v with randBelow(v.size()); it is only called here with fixed, non-empty lists.
template <class T>
T pick(const std::vector<T>& v) {
  return v[size_t(randBelow(int64_t(v.size())))];
}

}  // namespace

// A later call replaces both the name and the deadline; nothing is queued.
void setEmotion(const std::string& name, std::chrono::milliseconds d) {
  emotionOverride = name;
  emotionUntil = steadyNow() + d;
  kickAnim();
}

emotionFacts emotionFactsAt(bool feelings, const std::vector<Session>& sessions,
                            const std::vector<PendingRef>& pending, bool tired, Time now) {
  emotionFacts f;
  f.feelings = feelings;
  // With feelings off, every other fact stays at its default.
  if (!f.feelings) return f;
  f.timed = steadyNow() < emotionUntil;
  if (f.timed) f.shown = emotionOverride;
  // The first pending request whose tool has its own sign wins: ExitPlanMode gives "idea",
  // AskUserQuestion gives "question". Null entries are skipped.
  for (const PendingRef& p : pending) {
    if (!p) continue;
    if (p->Tool == "ExitPlanMode") f.pendingSign = "idea";
    else if (p->Tool == "AskUserQuestion") f.pendingSign = "question";
    if (!f.pendingSign.empty()) break;
  }
  // Any other pending request still raises "alert"; for example, a single null entry gives "alert"
  // because pending is not empty.
  if (f.pendingSign.empty() && !pending.empty()) f.pendingSign = "alert";
  for (const Session& s : sessions) {
    if (s.Status == stError) f.failed = true;
    // Any session in error sets failed, whatever its age; a done session counts only if it was
    // updated within 15 s, so 10 s ago counts and 20 s ago does not.
    if (s.Status == stDone && now - s.Updated < std::chrono::seconds(15)) f.recentDone = true;
  }
  f.tired = tired;
  return f;
}

std::string currentEmotionAt(const Config& c, int mood, const std::vector<Session>& sessions,
                             const std::vector<PendingRef>& pending, bool tired, Time now) {
  return emotionFor(emotionFactsAt(c.animFeelings, sessions, pending, tired, now), mood);
}

std::string currentEmotion(int mood, const std::vector<Session>& sessions, const std::vector<PendingRef>& pending) {
  // Uses the live config, isTired on the same sessions, and the wall clock, against which the
  // sessions' Updated times are compared.
  return currentEmotionAt(getCfg(), mood, sessions, pending, isTired(sessions), wallNow());
}

void drawEmotion(HDC dc, int x, int y, int a, const std::string& name, int tick) {
  // A worn "emote" item replaces the built-in heart icon, drawn at the same bubble top.
  if (name == "heart") {
    if (const itemart::Item* item = wornDB("emote", getCfg())) {
      drawDBEmote(dc, item, x, y - 9 * a, a, dbT());
      return;
    }
  }
  auto it = emotionIcons().find(name);
  if (it == emotionIcons().end()) return;
  // The bubble bobs: (tick/2)%2 alternates every two ticks and lifts the top by a/2. With a = 4
  // the top sits at y-36 or y-38.
  int top = y - 9 * a - (a * ((tick / 2) % 2)) / 2;
  // Only "alert" takes the configured blink colour through blinkByKey; every other name gets a
  // fixed light fill.
  COLORREF fill = name == "alert" ? blinkByKey(cfgValue(&Config::blinkColor)) : 0xF8FCFF;
  roundRect(dc, x, top, x + 9 * a, top + 9 * a, 4 * a, fill, noColor, 0);
  // A one-unit tail under the bubble, one unit in from its left edge.
  fillRect(dc, RECT{x + a, top + 9 * a, x + 2 * a, top + 10 * a}, fill);
  sprite(dc, x, top, a, 2, 2, it->second, emotionColours);
}

void emote(const std::string& name) {
  // The count comes before the name is checked, so an unknown name is still counted and still
  // kicks the animation.
  playCountN("emotesShown", 1);
  if (name == "wave") {
    // Sets the same deadline as waveFor, but also speaks a random greeting for 2 s.
    waveUntil = steadyNow() + std::chrono::seconds(2);
    say(pick<std::string>({"Hallo!", "Huhu!", "Hey!"}), std::chrono::seconds(2));
  } else if (name == "dance") {
    petCalls().dance();
  } else if (name == "heart") {
    mascot.happyUntil = steadyNow() + std::chrono::seconds(2);
    petCalls().spawnHearts(7);
    say(pick<std::string>({"♥", "Hab dich lieb!", "Du bist super!"}), std::chrono::seconds(2));
  }
  kickAnim();
}

// 180 ms per arm position: milliseconds 0-179 give 1, 180-359 give 2, then it repeats.
int waveArm(int64_t epochMs) { return int((epochMs / 180) % 2) + 1; }

void waveFor(std::chrono::milliseconds d) { waveUntil = steadyNow() + d; }

void emoteFx(petFX& fx) {
  // Leaves fx.arm untouched once the wave has ended.
  if (steadyNow() >= waveUntil) return;
  fx.arm = waveArm(steadyMs(steadyNow()));
}

bool emotionShowing(std::chrono::steady_clock::time_point now) {
  // The two deadlines are independent; either one keeps this true.
  return now < emotionUntil || now < waveUntil;
}

bool waving(std::chrono::steady_clock::time_point now) { return now < waveUntil; }
