/*
 * Keeps unlocked achievements as a comma-joined id list in the configuration. checkAchievements
 * tests every row that has a condition and also unlocks the session- and usage-based ones;
 * onPromptTime and other code unlock the rest by id. unlockAch does the check and the append
 * inside updateCfgIf, then logs, shares and hands a toast to the GUI thread through the achCalls
 * hooks. achCount and achTitle read the table to build the toast text.
 */
#include "play/achieve.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "bridge/toast.h"
#include "bridge/usage.h"
#include "play/play.h"
#include "bridge/mood.h"

namespace {

bool atLeast(int64_t have, int64_t want) { return have >= want; }

// Pieces of a comma-joined text; empty pieces count.
int64_t pieces(const std::string& s) {
  // An empty text has no pieces; otherwise each comma adds one, so "a,,b" gives 3.
  if (s.empty()) return 0;
  int64_t n = 1;
  for (char ch : s) n += ch == ',';
  return n;
}

}  // namespace

const std::vector<achievement> achTable = {
    {"first", "Erste Schritte", "Die erste Aufgabe mit Claude erledigt", [](const Config& c) { return atLeast(c.totalDone, 1); }},
    {"busy", "Fleißig", "100 Aufgaben erledigt", [](const Config& c) { return atLeast(c.totalDone, 100); }},
    {"pro", "Profi", "500 Aufgaben erledigt", [](const Config& c) { return atLeast(c.totalDone, 500); }},
    {"petzoo", "Streichelzoo", "50× gestreichelt", [](const Config& c) { return atLeast(c.pets, 50); }},
    {"petlover", "Tierfreund", "500× gestreichelt", [](const Config& c) { return atLeast(c.pets, 500); }},
    {"gourmet", "Feinschmecker", "25 Kekse verfüttert", [](const Config& c) { return atLeast(c.totalFed, 25); }},
    {"lucky", "Glückspilz", "10 Glücksmünzen gefunden", [](const Config& c) { return atLeast(c.coins, 10); }},
    {"collector", "Sammler", "5 Überraschungs-Hüte gesammelt", [](const Config& c) { return pieces(c.collected) >= 5; }},
    {"dancer", "Tanzmaus", "10× getanzt", [](const Config& c) { return atLeast(c.dances, 10); }},
    {"loyal", "Treue Seele", "An 30 verschiedenen Tagen dabei", [](const Config& c) { return atLeast(c.daysUsed, 30); }},
    {"owl", "Nachteule", "Claude nach Mitternacht benutzt"},
    {"early", "Frühaufsteher", "Claude vor 6:30 Uhr benutzt"},
    {"weekend", "Wochenend-Coder", "Claude am Wochenende benutzt"},
    {"marathon", "Marathon", "Eine Session hat über eine Stunde am Stück gearbeitet"},
    {"team", "Teamplayer", "3 Helfer gleichzeitig im Einsatz"},
    {"cloud", "Wolkenreiter", "Eine Cloud-Session im Overlay gesehen"},
    {"limit", "Am Limit", "Das 5-Stunden-Limit zu 95 % ausgereizt"},
    {"throw", "Weitwurf", "Das Maskottchen quer über den Bildschirm geworfen"},
    {"teamthrow", "Luftpost", "Das Maskottchen zu jemandem im Team rübergeworfen"},
    {"ufo", "Entführt!", "Das Maskottchen war bei den Aliens zu Besuch"},
    {"dancer", "Tanzbär", "Das Maskottchen hat zu deiner Musik getanzt"},
    {"fetch", "Apportierprofi", "Den Ball 10× zurückbringen lassen", [](const Config& c) { return atLeast(c.ballCatches, 10); }},
    {"helper", "Bester Assistent", "50 Anfragen im Overlay beantwortet", [](const Config& c) { return atLeast(c.totalAnswers, 50); }},
};

// One function-local instance, default no-op hooks until they are assigned.
achHooks& achCalls() {
  static achHooks h;
  return h;
}

bool hasAch(const std::string& id, const Config& c) {
  const std::string& s = c.achievements;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(',', start);
    // Each piece is compared in place without splitting: for "first,busy" and id "busy", the
    // second piece matches.
    if (s.compare(start, (end == std::string::npos ? s.size() : end) - start, id) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

int achCount(const Config& c) {
  int n = 0;
  for (const achievement& a : achTable) n += hasAch(a.id, c);
  return n;
}

std::string achTitle(const std::string& id) {
  // Starts as the id, so an unknown id titles itself; a later row with the same id overrides an
  // earlier one.
  std::string title = id;
  for (const achievement& a : achTable)
    if (a.id == id) title = a.title;
  return title;
}

void unlockAch(const std::string& id) {
  // The test and the change in one hold of the lock: racing callers unlock once.
  std::optional<Config> changed = updateCfgIf([&](Config* c) {
    if (hasAch(id, *c)) return false;
    // Appending after a comma, then trimming commas at both ends, covers the empty list: ""
    // becomes "first", and "first" becomes "first,busy".
    std::string s = c->achievements + "," + id;
    size_t a = s.find_first_not_of(','), b = s.find_last_not_of(',');
    c->achievements = a == std::string::npos ? "" : s.substr(a, b - a + 1);
    return true;
  });
  // No value means the lambda returned false because the id was already there, so nothing is
  // logged, shared or shown again.
  if (!changed) return;
  // The saved configuration, so the count in the toast already includes this unlock.
  const Config& copy = *changed;
  std::string title = achTitle(id);
  logf("Erfolg: %s", title.c_str());
  if (copy.teamShareAchievements) achCalls().share(title);
  char text[300];
  snprintf(text, sizeof text, L("Erfolg freigeschaltet: „%s“ (%d/%d)"), L(title).c_str(), achCount(copy),
           int(achTable.size()));
  // Unlocks come from the hook server's threads too; the toast is the GUI thread's.
  onGUI([toast = std::string(text)] { achCalls().toast(toast); });
  // The event is posted only once the message window exists.
  if (msgHwnd) postEvent(msgAchievement);
}

void checkAchievements(const std::vector<Session>& sessions) {
  // One copy serves every row; a row that changes during the pass is still unlocked only once,
  // because unlockAch checks again under the lock.
  Config c = getCfg();
  for (const achievement& a : achTable)
    if (a.holds && !hasAch(a.id, c) && a.holds(c)) unlockAch(a.id);
  int helpers = 0;
  for (const Session& s : sessions) {
    helpers += s.Subagents;
    if (s.Cloud) unlockAch("cloud");
  }
  // Helpers are summed over all sessions: two sessions with 2 and 1 subagents give 3.
  if (helpers >= 3) unlockAch("team");
  if (isTired(sessions)) unlockAch("marathon");
  auto [five, week, have] = getUsage();
  // Needs usage data and a present 5-hour window at 95 % or more.
  if (have && five.Present && five.Util >= 95) unlockAch("limit");
}

void onPromptTime() {
  std::tm lt = localTm(wallNow());
  // Hours 0 to 3 count as after midnight; 4:00 to 6:29 as early, and 6:30 not.
  if (lt.tm_hour < 4) unlockAch("owl");
  if ((lt.tm_hour >= 4 && lt.tm_hour < 6) || (lt.tm_hour == 6 && lt.tm_min < 30)) unlockAch("early");
  // tm_wday 0 is Sunday and 6 is Saturday.
  if (lt.tm_wday == 0 || lt.tm_wday == 6) unlockAch("weekend");
}

void countDay() {
  std::string today = localDay(wallNow());
  updateCfgIf([&](Config* c) {
    // Returning false leaves the configuration as it is, so each local day is counted once,
    // however many calls come.
    if (c->lastUsedDay == today) return false;
    c->lastUsedDay = today;
    c->daysUsed++;
    return true;
  });
}
