/*
 * Tests start-up pieces: the cue tables, the move of the flat team keys into the team list, the
 * choice of start toast, the random first timings, the shared random generator, the one-slot wake
 * signal and the hook-port retry. TempConfig keeps every setCfg in a temporary APPDATA and brings
 * the live record back when it goes out of scope. takeToasts drains the shared toast list, so each
 * case first clears out older toasts and then reads only its own.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <thread>

#include <windows.h>

#include "base/config.h"
#include "app/main.h"
#include "win/tables.h"
#include "mascot/events.h"
#include "win/win32.h"
#include "bridge/server.h"
#include "bridge/state.h"
#include "app/msgwin.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "web/update.h"
#include "base/version.h"

using testsupport::TempDir;

namespace {

// APPDATA in a temp folder, so setCfg writes there; the live record is restored afterwards.
struct TempConfig {
  // Members are destroyed in reverse order, so keep's cleanup runs while this temporary APPDATA
  // still exists.
  testsupport::TempAppData dir;
  testsupport::cfgScope keep;
};

// Copy and clear happen under the same lock, so no toast added in between is lost or read twice.
std::vector<Toast> takeToasts() {
  std::lock_guard lk(sessionState.mu);
  auto t = sessionState.toasts;
  sessionState.toasts.clear();
  return t;
}

}  // namespace

// Five cues map to nonzero events, and the last four all map to 0; "done_long" reuses the "done"
// sound, and an empty sound means none.
TEST(Startup, CueSink) {
  static const struct {
    const char* cue;
    int event;
    const char* sound;
  } cases[] = {
      {"done", 1, "done"},      {"done_long", 2, "done"},       {"prompt", 3, ""},
      {"oops", 4, ""},          {"thanks", 5, ""},              {"permission", 0, "permission"},
      {"question", 0, "question"}, {"error", 0, "error"},       {"hello", 0, "hello"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(cueEvent(c.cue), c.event) << c.cue;
    EXPECT_EQ(cueSound(c.cue), c.sound) << c.cue;
  }
}

// Three cases: no entry for teamId yet, so one is appended at the end; an entry exists, so it is
// overwritten in its own position; duplicates exist, so only the first is changed.
TEST(Startup, TeamMigration) {
  TempConfig tc;
  static const struct {
    const char* name;
    std::vector<TeamEntry> before;
    std::vector<TeamEntry> after;
  } cases[] = {
      {"no entry yet: appended", {{"other", "m0", "", "Andere"}},
       {{"other", "m0", "", "Andere"}, {"t1", "m1", "tok", "Team Eins"}}},
      {"entry exists: updated in place", {{"t1", "old", "", "alt"}, {"other", "m0", "", "Andere"}},
       {{"t1", "m1", "tok", "Team Eins"}, {"other", "m0", "", "Andere"}}},
      {"only the first matching entry", {{"t1", "a", "", ""}, {"t1", "b", "", ""}},
       {{"t1", "m1", "tok", "Team Eins"}, {"t1", "b", "", ""}}},
  };
  for (auto& c : cases) {
    Config in = defaultConfig();
    in.teamId = "t1";
    in.teamMemberId = "m1";
    in.teamTokenProtected = "tok";
    in.teamName = "Team Eins";
    in.teams = c.before;
    setCfg(in);
    // Runs on whatever setCfg just stored, so each case starts from its own before list.
    migrateTeam();
    Config out = getCfg();
    // teams is dereferenced, so after migration it must hold a list.
    EXPECT_EQ(*out.teams, c.after) << c.name;
    EXPECT_EQ(out.teamId, "t1") << "the old keys stay";
  }
  // With the team fields left at the defaults, migration must not touch the list, which keeps its
  // one entry.
  Config none = defaultConfig();
  none.teams = std::vector<TeamEntry>{{"x", "y", "", ""}};
  setCfg(none);
  migrateTeam();
  EXPECT_EQ(getCfg().teams->size(), 1u);
}

// Order of choice, as the cases show: a version handed over by the installer wins even with
// crashed set; then crashed gives the warning; then an updatedFrom that differs from appVersion
// names appVersion; otherwise the normal toast, which shows the configured hotkey.
TEST(Startup, StartToast) {
  TempConfig tc;
  static const struct {
    const char* name;
    std::string newVer, oldVer, updatedFrom;
    bool crashed;
    std::string text;
    COLORREF color;
  } cases[] = {
      {"normal", "", "", "", false, "Overlay läuft – Menü mit Ctrl+Alt+P", colAccent},
      {"after a crash", "", "", "", true, "Hoppla, ich bin kurz gestolpert – jetzt wieder da!", colWarn},
      {"handed over by the installer, even with --crashed", "v2.0.0", "v1.0.0", "", true,
       "Update auf v2.0.0 installiert ♥", colOk},
      {"recorded in updatedFrom", "", "", "v0.1.0", false, "Update auf " + appVersion + " installiert ♥", colOk},
      {"updatedFrom equal to this version", "", "", appVersion, false, "Overlay läuft – Menü mit Ctrl+Alt+P",
       colAccent},
  };
  for (auto& c : cases) {
    Config in = defaultConfig();
    in.hotkey = "Ctrl+Alt+P";
    in.updatedFrom = c.updatedFrom;
    setCfg(in);
    // Drops any toasts left over, so the size check below counts only what startToast adds.
    takeToasts();
    startToast(c.newVer, c.oldVer, c.crashed);
    auto t = takeToasts();
    ASSERT_EQ(t.size(), 1u) << c.name;
    EXPECT_EQ(t[0].Text, c.text) << c.name;
    EXPECT_EQ(t[0].Color, c.color) << c.name;
    // updatedFrom is emptied in every case, so the update toast appears once and not on the next
    // start.
    EXPECT_EQ(getCfg().updatedFrom, "") << c.name << ": always cleared";
  }
}

// The first event time is random, so 50 rounds give the 4 to 11 minute window a fair chance to be
// broken.
TEST(Startup, TablesRandomFirstTimes) {
  for (int i = 0; i < 50; i++) {
    initTables();
    initEvents();
    // duration_cast truncates, so 11 minutes 59 seconds counts as 11 and still passes.
    auto ev = std::chrono::duration_cast<std::chrono::minutes>(eventState.nextAt - startTime).count();
    EXPECT_GE(ev, 4);
    EXPECT_LE(ev, 11);
  }
  EXPECT_EQ(ownPid, GetCurrentProcessId());
}

TEST(Startup, SeededGeneratorRepeats) {
  seedRng(7);
  std::vector<int64_t> a, b;
  for (int i = 0; i < 20; i++) a.push_back(randBelow(1000));
  seedRng(7);
  for (int i = 0; i < 20; i++) b.push_back(randBelow(1000));
  EXPECT_EQ(a, b);
  // A bound of zero or below yields 0.
  EXPECT_EQ(randBelow(0), 0);
  EXPECT_EQ(randBelow(-5), 0);
}

// Compares sorted draws, so only the set of values counts and thread order does not.
TEST(Startup, DrawsFromManyThreadsTakeTurns) {
  // Threads drawing at once get exactly the values one thread would have drawn, in some order:
  // none is handed out twice, none is skipped.
  const struct {
    const char* kind;
    std::function<double()> draw;
  } cases[] = {
      {"randBelow", [] { return double(randBelow(int64_t(1) << 52)); }},
      {"randUnit", [] { return randUnit(); }},
  };
  // 4 × 20000 = 80000 draws in each run.
  const int threads = 4, each = 20000;
  for (auto& tc : cases) {
    seedRng(11);
    std::vector<double> alone;
    for (int i = 0; i < threads * each; i++) alone.push_back(tc.draw());
    seedRng(11);
    std::vector<std::vector<double>> got(threads);
    std::vector<std::thread> ts;
    // got is sized before any thread starts and each thread writes only its own g, so the vectors
    // need no lock.
    for (auto& g : got)
      ts.emplace_back([&g, &tc] {
        for (int i = 0; i < each; i++) g.push_back(tc.draw());
      });
    for (auto& t : ts) t.join();
    std::vector<double> together;
    for (auto& g : got) together.insert(together.end(), g.begin(), g.end());
    std::sort(alone.begin(), alone.end());
    std::sort(together.begin(), together.end());
    EXPECT_TRUE(together == alone) << tc.kind;
  }
}

// take does not block; a second send before anyone waits is dropped, so only one wait succeeds.
TEST(Startup, WakeSignalHoldsOneSend) {
  wakeSignal s;
  EXPECT_FALSE(s.take());
  s.send();
  s.send();  // dropped: capacity one
  EXPECT_TRUE(s.wait(std::chrono::milliseconds(1)));
  EXPECT_FALSE(s.wait(std::chrono::milliseconds(1)));
}

// After a crash the old listener may hold the hook port a while: the new child keeps trying
// instead of ending, and only a first start says at once that the port is taken.
TEST(Startup, HookPortIsRetriedAfterACrash) {
  TempConfig tc;
  std::vector<std::string> boxes;
  // Records the text of each message box and answers OK, so the test never blocks on a dialog.
  setMessageBoxHook([&](const std::string& t, const std::string&, UINT) {
    boxes.push_back(t);
    return IDOK;
  });
  for (bool afterCrash : {true, false}) {
    // Port 0 is passed and serverPort reports the port in use, which then goes into the config as
    // the port that is taken.
    ASSERT_FALSE(startServer(0, getCfg).has_value());  // the old listener
    int port = serverPort();
    updateCfg([&](Config* c) { c->port = port; });
    int waits = 0;
    // The wait callback stands in for the pause between tries; on the third pause it frees the
    // port, so the next try binds.
    bool started = startHookServer(afterCrash, [&](std::chrono::milliseconds) {
      if (++waits == 3) stopServer();  // the old process is gone at last
    });
    EXPECT_EQ(started, afterCrash);
    EXPECT_EQ(waits, afterCrash ? 3 : 0);
    EXPECT_EQ(serverPort(), port);  // the old listener, or the new one, on that port
    // Only a first start reports the taken port, with exactly one box.
    EXPECT_EQ(boxes.size(), afterCrash ? 0u : 1u);
    stopServer();
  }
  // A port that stays taken ends the wait after a minute of tries.
  ASSERT_FALSE(startServer(0, getCfg).has_value());
  updateCfg([&](Config* c) { c->port = serverPort(); });
  int waits = 0;
  // Adds up the seconds of each pause; once they reach 60 the retries stop and the start fails.
  EXPECT_FALSE(startHookServer(true, [&](std::chrono::milliseconds d) { waits += int(d.count() / 1000); }));
  EXPECT_EQ(waits, 60);
  stopServer();
  setMessageBoxHook(nullptr);
}
