// The mascot's answers to session events on the GUI thread: nod, startle, thanks, the pet-mode
// announcements, the reminders, the break hint, the weekly review and the face extras.
#include "pet/reactions.h"

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "bridge/toast.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "mascot/feelings.h"
#include "mascot/mascot.h"
#include "kit/paint.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/petbubble.h"

using namespace std::chrono_literals;

namespace {

// Deadlines written by nod and startle and read by reactionFx and reactionsActive; the default
// time point lies in the past, so no reaction runs.
reactTime nodUntil{}, startleUntil{};
// Stamped by both petAnnounce and petReminders; reminders stay silent for 45 s after either one.
steadyStamp lastAnnounce;
// Persists across breakReminder calls so the work streak and the last hint survive between
// snapshots.
breakClock breaks;

const std::vector<std::string> nodLines{"Okay, mach ich!", "Bin dran!", "Wird erledigt!", "Alles klar!"};
const std::vector<std::string> startleLines{"Huch!", "Uff!", "Oh oh …", "Hoppla!"};
const std::vector<std::string> thanksLines{"Danke!", "Danke dir!", "Super, danke!"};
const std::vector<std::string> breakLines{"Trink mal was!", "Kurze Pause? Ich pass auf.", "Augen kurz ausruhen!",
                                          "Streck dich mal!"};

// Each string is one row of cells, and each letter is coloured through the map that sits next to
// its sprite.
const std::vector<std::string> mugSprite{"s.s..", ".s.s.", "MMMM.", "MMMMM", "MMMM.", ".MM.."};
const std::map<char, COLORREF> mugColors{{'M', 0xF0F5F5}, {'s', 0xC8BEBE}};
const std::vector<std::string> shadesSprite{"KKKKKKKKK", "KwKK.KwKK"};
const std::map<char, COLORREF> shadesColors{{'K', 0x231919}, {'w', 0xF5EBEB}};
const std::vector<std::string> tiredSprite{"TT...TT"};  // (4, 6), (5, 6), (9, 6), (10, 6)
const std::map<char, COLORREF> tiredColors{{'T', 0x605CAF}};

bool lineShowing(reactTime now) { return now < speech.until; }

}  // namespace

// Power-save mode or a disabled nod skips both the motion and the line. "chatty" always speaks,
// "quiet" never does, and any other setting speaks when randBelow(3) returns 0. A line already
// showing is not interrupted.
void nod() {
  Config c = getCfg();
  if (!c.animNod || c.powerSave) return;
  reactTime now = steadyNow();
  nodUntil = now + 700ms;
  bool speak = c.talk != "quiet" && (c.talk == "chatty" || randBelow(3) == 0);
  if (speak && !lineShowing(now)) say(pickLine(nodLines), 2s);
  kickAnim();
}

// Unlike nod, a startle line replaces whatever is showing, and the hop starts at once.
void startle() {
  Config c = getCfg();
  if (!c.animStartle || c.powerSave) return;
  reactTime now = steadyNow();
  startleUntil = now + 600ms;
  mascot.hopAt = now;
  if (c.talk != "quiet") say(pickLine(startleLines), 1800ms);
  kickAnim();
}

// No animation or power-save check applies here; only "quiet" mutes the line.
void thanks() {
  setEmotion("heart", 1500ms);
  mascot.happyUntil = steadyNow() + 1500ms;
  if (getCfg().talk != "quiet") say(pickLine(thanksLines), 2s);
  spawnHearts(2);
}

bool reactionsActive() {
  reactTime now = steadyNow();
  return now < nodUntil || now < startleUntil;
}

// Offsets are added to whatever earlier effects set. A startle runs after the nod check, so during
// both it reopens the eyes that the nod closed.
void reactionFx(petFX& fx) {
  reactionPose p = reactionAt(steadyNow(), nodUntil, startleUntil, animMs(), dpiScale);
  fx.dx += p.dx;
  fx.dy += p.dy;
  if (p.nodding) fx.eyesShut = true;
  if (p.startled) {
    fx.eyesShut = false;
    fx.mouthOpen = true;
  }
}

void petAnnounce(const std::string& cue) {
  Config c = getCfg();
  if (!c.petMode) return;
  announcement a = announceFor(cue, c, sessionState.snapshot().sessions);
  reactTime now = steadyNow();
  if (!a.text.empty()) {
    if (a.sign) {
      showSign(L("✔ Fertig!"), a.text, a.shown);
      mascot.happyUntil = now + 2s;
    } else {
      say(a.text, a.shown);
      setEmotion(a.emotion, 4s);
    }
  }
  // Stamped even when the cue produced no text, which still holds back waitingLine reminders for
  // 45 s.
  lastAnnounce = now;
  kickAnim();
}

void petReminders(const std::vector<Session>& sessions) {
  reactTime now = steadyNow();
  // Timing is checked before reading the config, so most ticks return cheaply.
  if ((lastAnnounce && now - *lastAnnounce < 45s) || lineShowing(now)) return;
  Config c = getCfg();
  if (!c.petMode) return;
  std::string line = waitingLine(c, sessions);
  if (line.empty()) return;
  lastAnnounce = now;
  say(line, 6s);
  setEmotion("question", 3s);
  kickAnim();
}

void breakReminder(const std::vector<Session>& sessions) {
  reactTime now = steadyNow();
  if (!breakDue(breaks, sessions, getCfg().breakMinutes, now)) return;
  mascot.hopAt = now;
  say(pickLine(breakLines), 5s);
  updToast(L("Du bist schon lange dran – Zeit für eine kleine Pause ♥"), colInfo);
  kickAnim();
}

void weeklyReview() {
  // The key comes from local wall time so the week turns at local midnight on Monday.
  std::string key = weekKey(localTm(wallNow()));
  // The week rolls over on the live record either way; only a due review is saved.
  std::optional<Config> due = updateCfgIf([&](Config* c) {
    // With reviews switched off the week is not rolled here either; bumpStat still rolls it when a
    // counter changes.
    if (!c->weeklyReview) return false;
    rollWeek(*c, key);
    return reviewDue(*c);
  });
  // updateCfgIf hands back a copy only when the lambda returned true, so every read below uses
  // that copy and not the live record.
  if (!due) return;
  const Config& copy = *due;
  mascot.hopAt = steadyNow();
  say("Wochenrückblick!", 4s);
  {
    // The toast is queued under the session lock, and changed() is signalled only after the lock
    // is released.
    std::lock_guard lk(sessionState.mu);
    sessionState.toast(reviewText(copy), 0xAA96FF, 20s);
  }
  sessionState.changed();
  if (copy.lastWeekDone > 0) spawnHearts(4);
  kickAnim();
}

void drawFaceExtras(HDC dc, POINT body, int u, bool tired, const std::string& accessory) {
  if (tired) {
    // The tired marks sit at cell (4, 6) of the body grid, and the mug is drawn at (15, 5) only
    // when nothing else is held.
    sprite(dc, body.x, body.y, u, 4, 6, tiredSprite, tiredColors);
    if (accessory.empty()) sprite(dc, body.x, body.y, u, 15, 5, mugSprite, mugColors);
  }
  // The Friday-evening shades are skipped when glasses are the accessory or any item is worn in
  // the face slot.
  if (accessory != "glasses" && isFridayEvening(localTm(wallNow())) && wornIn("face", getCfg()).empty())
    sprite(dc, body.x, body.y, u, 3, 4, shadesSprite, shadesColors);
}
