/*
 * Turns session snapshots, configuration counters and clock times into the mascot's reactions
 * without touching a window. The callers pass in every time and snapshot. announceFor and
 * waitingLine pick session names through newestName and sessionName, and format them into
 * localized lines. weekKey feeds rollWeek, and rollWeek must run on the live record before
 * reviewDue, because reviewDue compares lastWeekShown with the freshly rolled weekKey. breakDue
 * keeps its state in a caller-owned breakClock. reactionAt converts the nod and startle deadlines
 * into pixel offsets scaled by the DPI factor.
 */
#include "pet/reactions.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "bridge/mood.h"

using namespace std::chrono_literals;

namespace {

// Outside text (a session's title) as one plain line of at most n characters.
std::string spokenName(std::string_view name, int n) { return plainText(oneLine(name, n)); }

// Only the first "%s" is replaced; a translated format without one drops the name and returns the
// text unchanged.
std::string replaceName(std::string fmt, const std::string& name) {
  size_t at = fmt.find("%s");
  if (at != std::string::npos) fmt.replace(at, 2, name);
  return fmt;
}

// Rounds to the nearest integer with halves going up for non-negative products: scaled(4, 1.5) is
// trunc(6.5) = 6, scaled(2, 1.25) is trunc(3.0) = 3.
int32_t scaled(double n, double scale) { return int32_t(std::trunc(n * scale + 0.5)); }

// Day of the week of 31 December of year y, 0 = Sunday: a year has 53 ISO weeks when it ends on a
// Thursday, or its previous year ended on a Wednesday.
int isoWeeks(int y) {
  // Gregorian day-of-week sum over whole years; isoWeeks(2020) gives p(2020) = 2510 % 7 = 4,
  // Thursday, so 53 weeks.
  auto p = [](int v) { return (v + v / 4 - v / 100 + v / 400) % 7; };
  return 52 + (p(y) == 4 || p(y - 1) == 3 ? 1 : 0);
}

}  // namespace

// Follows the ISO rule week = (ordinal day − weekday + 10) / 7 with Monday as 1 and Sunday as 7.
std::string weekKey(const std::tm& t) {
  int year = t.tm_year + 1900;
  int wday = t.tm_wday == 0 ? 7 : t.tm_wday;  // Monday 1 .. Sunday 7
  int week = (t.tm_yday + 1 - wday + 10) / 7;
  // 1 January 2021 (yday 0, a Friday) gives (0 + 1 − 5 + 10) / 7 = 0, so it belongs to the last
  // week of 2020: 2020-W53.
  if (week < 1) {
    year--;
    week = isoWeeks(year);
  } else if (week > isoWeeks(year)) {
    // 31 December 2024 (yday 365, a Tuesday) gives (366 − 2 + 10) / 7 = 53, but 2024 has 52 weeks,
    // so it becomes 2025-W01.
    year++;
    week = 1;
  }
  char b[32];
  std::snprintf(b, sizeof b, "%d-W%02d", year, week);
  return b;
}

void rollWeek(Config& c, const std::string& key) {
  if (key == c.weekKey) return;
  // With no key yet, nothing has been counted, so the last-week values are left alone rather than
  // overwritten with zeros; the copy must happen before the zeroing below.
  if (!c.weekKey.empty()) {
    c.lastWeekKey = c.weekKey;
    c.lastWeekDone = c.weekDone;
    c.lastWeekAnswers = c.weekAnswers;
    c.lastWeekPets = c.weekPets;
    c.lastWeekFed = c.weekFed;
  }
  c.weekKey = key;
  c.weekDone = c.weekAnswers = c.weekPets = c.weekFed = 0;
}

bool isFridayEvening(const std::tm& t) { return t.tm_wday == 5 && t.tm_hour >= 16; }

std::string newestName(const Config& c, const std::vector<Session>& sessions, std::initializer_list<Status> set) {
  const Session* best = nullptr;
  for (const Session& s : sessions) {
    bool in = false;
    for (Status st : set) in = in || s.Status == st;
    // The strict > keeps the earlier session in vector order when two have equal Updated times; an
    // empty set matches nothing and yields "".
    if (in && (!best || s.Updated > best->Updated)) best = &s;
  }
  return best ? sessionName(c, *best) : std::string();
}

announcement announceFor(const std::string& cue, const Config& c, const std::vector<Session>& sessions) {
  announcement a;
  // Any cue not named here returns the default announcement with empty text, which callers treat
  // as nothing to show.
  if (cue == "done" || cue == "done_long") {
    std::string name = newestName(c, sessions, {stDone});
    if (name.empty()) return a;
    a.sign = true;
    a.text = spokenName(name, 34);
    a.shown = 6s;
  } else if (cue == "error") {
    std::string name = newestName(c, sessions, {stError});
    if (name.empty()) return a;
    a.text = replaceName(L("Bei „%s“ ging was schief."), spokenName(name, 40));
    a.shown = 7s;
    a.emotion = "sweat";
  } else if (cue == "permission") {
    std::string name = newestName(c, sessions, {stPermission, stInput});
    if (name.empty()) return a;
    a.text = replaceName(L("„%s“ braucht dich!"), spokenName(name, 40));
    a.shown = 8s;
    a.emotion = "alert";
  }
  return a;
}

std::string waitingLine(const Config& c, const std::vector<Session>& sessions) {
  std::vector<std::string> names;
  for (const Session& s : sessions)
    if (s.Status == stPermission || s.Status == stInput) names.push_back(spokenName(sessionName(c, s), 30));
  if (names.empty()) return "";
  if (names.size() == 1) return "„" + names[0] + "“" + L(" wartet auf dich.");
  std::string joined;
  // At most three names are joined; any further waiting sessions are left out of the line. A
  // single name gets quotes, several do not.
  for (size_t i = 0; i < names.size() && i < 3; i++) joined += (i ? ", " : "") + names[i];
  return joined + L(" warten auf dich.");
}

bool breakDue(breakClock& b, const std::vector<Session>& sessions, int64_t breakMinutes, reactTime now) {
  bool active = false;
  for (const Session& s : sessions) active = active || sessionWorking(s) || s.Status == stPermission;
  if (!active) return false;
  // A gap in observed work longer than 15 minutes since lastWorkSeen restarts the work streak from
  // now, so a pause resets the break timer.
  if (longerAgo(b.lastWorkSeen, now, 15min)) b.workSince = now;
  b.lastWorkSeen = now;
  // A limit of zero or less turns the hint off, while the streak above is still tracked.
  if (breakMinutes <= 0) return false;
  auto limit = std::chrono::minutes(breakMinutes);
  // Both conditions use the same limit: the streak must exceed it, and a repeated hint must wait
  // that long after the previous one.
  if (now - b.workSince > limit && longerAgo(b.lastBreakHint, now, limit)) {
    b.lastBreakHint = now;
    return true;
  }
  return false;
}

bool reviewDue(Config& c) {
  if (c.lastWeekKey.empty() || c.lastWeekShown == c.weekKey) return false;
  // Recording the current week key makes the review due only once until rollWeek sets a new key.
  c.lastWeekShown = c.weekKey;
  return true;
}

std::string reviewText(const Config& c) {
  char b[256];
  // The buffer is 256 bytes; snprintf cuts a longer translated line rather than overflowing.
  std::snprintf(b, sizeof b, L("Letzte Woche: %d erledigt · %d Antworten · %d× gestreichelt · %d× gefüttert"),
                int(c.lastWeekDone), int(c.lastWeekAnswers), int(c.lastWeekPets), int(c.lastWeekFed));
  return b;
}

reactionPose reactionAt(reactTime now, reactTime nodUntil, reactTime startleUntil, int64_t unixMs, double scale) {
  reactionPose p;
  if (now < nodUntil) {
    // r is the remaining nod time in seconds; with the 0.7 s window the phase (0.7 − r) / 0.7 runs
    // from 0 to 1, and |sin| over a full turn dips the body twice.
    double r = std::chrono::duration<double>(nodUntil - now).count();
    // At r = 0.525 the phase is 0.25, sin is 1, and dy is scaled(4, scale): 4 px at scale 1.
    p.dy = int(std::trunc(std::fabs(std::sin((0.7 - r) / 0.7 * 2 * std::numbers::pi)) * scaled(4, scale)));
    p.nodding = true;
  }
  if (now < startleUntil) {
    int32_t d = scaled(2, scale);
    // The sideways shake flips sign every 45 ms of the animation clock, between −d and +d.
    p.dx = (unixMs / 45) % 2 != 0 ? -d : d;
    p.startled = true;
  }
  return p;
}
