/*
 * Tests the helpers that turn paths, tool calls, replies and sessions into short display text, and
 * then the session table's snapshot. The table tests run on the tableTest fixture, whose put and
 * get write and read sessions in sessionState directly; snapshot is then called to see the list a
 * viewer gets. Several tests replace the wall or steady clock so that ages and expiries fall
 * exactly on a boundary. Pending requests and toasts are added while holding sessionState.mu, the
 * same mutex the snapshot tests lock for that state.
 */
#include <gtest/gtest.h>

#include "bridge/events.h"
#include "bridge/state.h"
#include "bridge_fixture.h"

using namespace std::chrono_literals;

// Per the cases, oneLine collapses whitespace runs (newlines and Unicode spaces included) to one
// space, trims both ends, drops control and direction characters, and caps the result at n code
// points. For "abcdef" with n = 5 that gives four letters plus the ellipsis, still five code
// points.
TEST(textHelpers, oneLine) {
  static const struct {
    const char* in;
    int n;
    const char* want;
  } cases[] = {
      {"zwei\n   Wörter", 40, "zwei Wörter"},
      {"  vorne und hinten \t", 40, "vorne und hinten"},
      {"abcde", 5, "abcde"},                       // exactly n stays
      {"abcdef", 5, "abcd…"},                      // n - 1 characters and the ellipsis
      {"äöüßé", 4, "äöü…"},                        // counted in code points, not bytes
      {"a\xE2\x80\x83" "b\xC2\xA0" "c", 10, "a b c"},  // Unicode spaces collapse too
      {"", 10, ""},
      // a mate's name: no override, isolate or control steers the line
      {"Mal\xE2\x80\xAE" "lory\x01\xE2\x81\xA6!\xC2\x9B", 10, "Mallory!"},
  };
  // Streaming the input makes a failing case name itself.
  for (auto& c : cases) EXPECT_EQ(oneLine(c.in, c.n), c.want) << c.in;
}

// Per the cases, both separators split the path and empty parts are skipped. projectName keeps the
// last part and falls back to "Claude" when there is none, as for "" and a bare "\\\\". shortPath
// keeps the last two parts joined by "/", so "C:\\a\\b\\c\\d\\e\\file.txt" becomes "e/file.txt".
TEST(textHelpers, projectAndShortPath) {
  static const struct {
    const char* path;
    const char* project;
    const char* shortp;
  } cases[] = {
      {"C:\\work\\app\\", "app", "work/app"},
      {"C:\\a\\b\\c\\d\\e\\file.txt", "file.txt", "e/file.txt"},
      {"/home/u/proj", "proj", "u/proj"},
      {"single", "single", "single"},
      {"", "Claude", ""},
      {"\\\\", "Claude", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(projectName(c.path), c.project) << c.path;
    EXPECT_EQ(shortPath(c.path), c.shortp) << c.path;
  }
}

// describeTool maps a tool name and its JSON input to a verb and a detail. For Bash the
// description and the collapsed command are joined by " — ". File tools pass their path through
// shortPath. "mcp__server__tool" becomes "server › tool", but a name with one part stays raw.
// Unknown tools read "Tool". Input that is not JSON, or a field of the wrong type, keeps the verb
// and leaves the detail empty.
TEST(textHelpers, describeTool) {
  static const struct {
    const char* tool;
    const char* input;
    const char* verb;
    const char* detail;
  } cases[] = {
      {"Bash", R"({"command":"ls  -la\n/tmp","description":"Listet"})", "Führt aus", "Listet — ls -la /tmp"},
      {"PowerShell", R"({"command":"dir"})", "Führt aus", "dir"},
      {"Read", R"({"file_path":"C:\\x\\y\\z.go"})", "Liest", "y/z.go"},
      {"Edit", R"({"file_path":"/a/b/c.cpp"})", "Bearbeitet", "b/c.cpp"},
      {"MultiEdit", R"({"file_path":"c.cpp"})", "Bearbeitet", "c.cpp"},
      {"Write", R"({"file_path":"/r/n.txt"})", "Schreibt", "r/n.txt"},
      {"NotebookEdit", R"({"notebook_path":"/n/b.ipynb"})", "Bearbeitet", "n/b.ipynb"},
      {"Glob", R"({"pattern":"**/*.h"})", "Sucht Dateien", "**/*.h"},
      {"Grep", R"({"pattern":"TODO"})", "Sucht", "TODO"},
      {"Task", R"({"description":"Tests"})", "Subagent", "Tests"},
      {"Agent", R"({"description":"Docs"})", "Subagent", "Docs"},
      {"WebFetch", R"({"url":"https://x.y"})", "Ruft ab", "https://x.y"},
      {"WebSearch", R"({"query":"asio"})", "Websuche", "asio"},
      {"TodoWrite", R"({})", "Plant", "Aufgabenliste"},
      {"TaskUpdate", R"({})", "Plant", "Aufgabenliste"},
      {"ExitPlanMode", R"({"plan":"x"})", "Plan fertig", ""},
      {"AskUserQuestion", R"({})", "Hat eine Frage", ""},
      {"mcp__github__create_issue", R"({})", "Tool", "github › create_issue"},
      {"mcp__solo", R"({})", "Tool", "mcp__solo"},
      {"Fancy", R"({})", "Tool", "Fancy"},
      {"Read", R"(not json)", "Liest", ""},
      {"Read", R"({"file_path":42})", "Liest", ""},
  };
  for (auto& c : cases) {
    toolDesc d = describeTool(c.tool, c.input);
    EXPECT_EQ(d.verb, c.verb) << c.tool;
    EXPECT_EQ(d.detail, c.detail) << c.tool;
  }
}

// asksUser reports whether a reply asks the user for something. Matching ignores case ("MÖCHTEST
// DU"), accepts a quoted "passt" in plain or typographic quotes, and accepts English phrases.
TEST(textHelpers, asksUser) {
  // The question takes 23 characters and is followed by 700 x's, so the last 600 characters hold
  // only x's and the closing sentence.
  std::string longStart = "Soll ich weitermachen? " + std::string(700, 'x') + " Alles erledigt.";
  static const struct {
    std::string text;
    bool want;
  } cases[] = {
      {"Alles erledigt.", false},
      {"  ", false},
      {"Passt das so?", true},
      {"Gib mir dein OK, dann deploye ich.", true},
      {"MÖCHTEST DU noch Tests?", true},
      {"Ein kurzes \xE2\x80\x9EPasst\xE2\x80\x9C reicht.", true},
      {"Ein kurzes \"passt\" reicht.", true},
      {"Let me know when ready.", true},
      {"Waiting for your review.", true},
      {longStart, false},  // the question lies before the last 600 characters
  };
  // Truncating to 60 characters keeps the long case's failure message short.
  for (auto& c : cases) EXPECT_EQ(asksUser(c.text), c.want) << c.text.substr(0, 60);
}

// Per the cases, a title is shown when useSessionTitle is set. Otherwise a generic session shows
// its title, or "Neuer Chat" when it has none, except that a generic cloud session shows its
// project. An alias replaces the base in a suffixed name, and a cloud session also keeps the raw
// project after " · ".
TEST(textHelpers, sessionName) {
  Config c;
  c.useSessionTitle = false;
  // The alias is keyed by the base "shop", not by the suffixed "shop #9f2c".
  auto& projects = c.projects.edit();
  projects["shop"].alias = "Shop";
  auto mk = [](std::string project, std::string base, std::string title, bool generic, bool cloud) {
    Session s;
    s.Project = project;
    s.Base = base;
    s.Title = title;
    s.Generic = generic;
    s.Cloud = cloud;
    return s;
  };
  static const struct {
    bool useTitle;
    Session s;
    const char* want;
  } cases[] = {
      {false, mk("app", "app", "Fix login", false, false), "app"},
      {true, mk("app", "app", "Fix login", false, false), "Fix login"},
      {false, mk("tmp", "tmp", "", true, false), "Neuer Chat"},
      {false, mk("tmp", "tmp", "Idee", true, false), "Idee"},
      {false, mk("tmp", "tmp", "", true, true), "tmp"},
      {false, mk("shop #9f2c", "shop", "", false, false), "Shop #9f2c"},
      {false, mk("shop #9f2c", "shop", "", false, true), "Shop · shop #9f2c"},
      {false, mk("api #1a2b", "api", "", false, false), "api #1a2b"},
  };
  // One Config serves all cases, so the flag must be set for each case.
  for (auto& k : cases) {
    c.useSessionTitle = k.useTitle;
    EXPECT_EQ(sessionName(c, k.s), k.want) << k.s.Project;
  }
}

// ---------------------------------------------------------------- the table

class snapshotTest : public tableTest {};

// The expected order fixes the status ranking: permission, error, input and done come first, and
// ready comes last, after ended. The ages are all different, so any tie within a group is settled
// by Updated.
TEST_F(snapshotTest, ordersByGroupThenNewest) {
  // Taking one base time makes each age an exact offset from it.
  Time t0 = wallNow();
  struct {
    const char* id;
    Status st;
    int age;
  } rows[] = {{"ready", stReady, 1},  {"work", stWorking, 2}, {"done", stDone, 3},  {"perm", stPermission, 4},
              {"tool", stTool, 0},    {"err", stError, 9},    {"input", stInput, 1}, {"ended", stEnded, 0}};
  for (auto& r : rows) {
    Session s;
    s.ID = r.id;
    s.Project = r.id;
    s.Status = r.st;
    s.Updated = t0 - std::chrono::seconds(r.age);
    put(s);
  }
  auto snap = sessionState.snapshot();
  std::vector<std::string> order;
  for (auto& s : snap.sessions) order.push_back(s.ID);
  EXPECT_EQ(order, (std::vector<std::string>{"perm", "err", "input", "done", "tool", "work", "ended", "ready"}));
}

// Per the rows, an ended session survives 8 seconds but not 9, and a local session survives 10799
// seconds but not 10801. Cloud sessions outlive that limit, and so does a session that still has a
// pending request, even one ended 60 seconds ago.
TEST_F(snapshotTest, prunesEndedAndStaleButKeepsHeldAndCloud) {
  Time now = wallNow();
  // Freezing the wall clock keeps the one-second boundaries exact while the snapshot runs.
  setWallClock([&] { return now; });
  struct {
    const char* id;
    Status st;
    int age;
    bool cloud;
    bool held;
    bool kept;
  } rows[] = {
      {"ended-fresh", stEnded, 8, false, false, true},
      {"ended-old", stEnded, 9, false, false, false},
      {"ended-held", stEnded, 60, false, true, true},
      {"stale", stWorking, 10801, false, false, false},
      {"stale-cloud", stWorking, 20000, true, false, true},
      {"recent", stWorking, 10799, false, false, true},
  };
  for (auto& r : rows) {
    Session s;
    s.ID = r.id;
    s.Project = r.id;
    s.Status = r.st;
    s.Cloud = r.cloud;
    s.Updated = now - std::chrono::seconds(r.age);
    put(s);
    // Holding a session means giving it a pending request, which is added under the table mutex.
    if (r.held) {
      auto p = std::make_shared<Pending>();
      p->SessionID = r.id;
      std::lock_guard<std::mutex> lk(sessionState.mu);
      sessionState.pending.push_back(p);
    }
  }
  auto snap = sessionState.snapshot();
  for (auto& r : rows) {
    bool found = false;
    for (auto& s : snap.sessions) found |= s.ID == r.id;
    EXPECT_EQ(found, r.kept) << r.id;
    // Checking get as well proves that pruning removes the row from the table, not only from the
    // snapshot.
    EXPECT_EQ(get(r.id).ID == r.id, r.kept) << r.id;
  }
}

// Sessions that share a project name get " #" plus the first four characters of their ID in the
// snapshot, while Base stays plain. "xyz" has only three characters and stays "app", and a unique
// project gets no suffix.
TEST_F(snapshotTest, sameProjectGetsIdSuffix) {
  Time now = wallNow();
  struct {
    const char* id;
    const char* cwd;
  } rows[] = {{"a1b2c3", "C:\\work\\app"}, {"ffee99", "D:\\app"}, {"xyz", "E:\\app"}, {"solo1234", "C:\\one"}};
  for (auto& r : rows) {
    Session s;
    s.ID = r.id;
    s.Cwd = r.cwd;
    s.Project = projectName(r.cwd);
    s.Updated = now;
    put(s);
  }
  auto snap = sessionState.snapshot();
  std::map<std::string, std::pair<std::string, std::string>> got;
  for (auto& s : snap.sessions) got[s.ID] = {s.Project, s.Base};
  EXPECT_EQ(got["a1b2c3"], std::make_pair(std::string("app #a1b2"), std::string("app")));
  EXPECT_EQ(got["ffee99"], std::make_pair(std::string("app #ffee"), std::string("app")));
  EXPECT_EQ(got["xyz"], std::make_pair(std::string("app"), std::string("app")));
  EXPECT_EQ(got["solo1234"], std::make_pair(std::string("one"), std::string("one")));
  EXPECT_EQ(get("a1b2c3").Project, "app");  // the table keeps the plain name
}

// Sessions working in a .claude-mem folder or an Observer-Sessions folder are left out of the
// snapshot unless they wait for permission. The worktree path that ends in "observer-sessions" is
// still shown.
TEST_F(snapshotTest, memoryObserverHiddenUnlessItAsks) {
  struct {
    const char* id;
    const char* cwd;
    Status st;
    bool shown;
  } rows[] = {
      {"obs1", "C:\\Users\\u\\.claude-mem\\x", stWorking, false},
      {"obs2", "C:\\tmp\\Observer-Sessions", stDone, false},
      {"obs3", "C:\\Users\\u\\.claude-mem", stPermission, true},
      {"wt", "C:\\repo\\.claude\\worktrees\\observer-sessions", stWorking, true},
      {"plain", "C:\\repo", stWorking, true},
  };
  for (auto& r : rows) {
    Session s;
    s.ID = r.id;
    s.Cwd = r.cwd;
    s.Project = projectName(r.cwd);
    s.Status = r.st;
    s.Updated = wallNow();
    put(s);
  }
  auto snap = sessionState.snapshot();
  for (auto& r : rows) {
    bool found = false;
    for (auto& s : snap.sessions) found |= s.ID == r.id;
    EXPECT_EQ(found, r.shown) << r.id;
  }
}

// Five toasts with lifetimes of 1 to 5 seconds leave the newest four, t2 to t5, because t1 is
// dropped.
TEST_F(snapshotTest, toastsKeepNewestFourAndExpire) {
  Time now = wallNow();
  steadyTime steady = steadyNow();
  setWallClock([&] { return now; });
  setSteadyClock([&] { return steady; });
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    // toast is called directly, so the mutex is taken here.
    for (int i = 1; i <= 5; i++) sessionState.toast("t" + std::to_string(i), 0x123456, std::chrono::seconds(i));
  }
  auto snap = sessionState.snapshot();
  ASSERT_EQ(snap.toasts.size(), 4u);
  EXPECT_EQ(snap.toasts.front().Text, "t2");
  EXPECT_EQ(snap.toasts.back().Text, "t5");
  // The system time set back an hour neither keeps a toast nor drops one: they last by the steady clock.
  now -= std::chrono::hours(1);
  steady += std::chrono::seconds(3);  // t2 and t3 have expired (expiry not after now)
  snap = sessionState.snapshot();
  ASSERT_EQ(snap.toasts.size(), 2u);
  EXPECT_EQ(snap.toasts.front().Text, "t4");
  now += std::chrono::hours(2);
  EXPECT_EQ(sessionState.snapshot().toasts.size(), 2u);
  // Resetting the steady clock returns later code to real time.
  setSteadyClock(nullptr);
}

// Per the rows, dismissSession sets input, done and error to ready, clears Detail and records
// dismissedAt. It leaves working and permission as they were, with no record.
TEST_F(snapshotTest, dismissAndClear) {
  struct {
    const char* id;
    Status st;
    Status afterDismiss;
    Status afterClear;
  } rows[] = {
      {"input", stInput, stReady, stReady},     {"done", stDone, stReady, stReady},
      {"error", stError, stReady, stReady},     {"work", stWorking, stWorking, stWorking},
      {"perm", stPermission, stPermission, stPermission},
  };
  for (auto& r : rows) {
    Session s;
    s.ID = r.id;
    s.Status = r.st;
    s.Label = "x";
    s.Detail = "detail";
    s.Updated = wallNow();
    put(s);
  }
  int changes = 0;
  sessionState.onChange = [&] { changes++; };
  for (auto& r : rows) {
    sessionState.dismissSession(r.id);
    Session s = get(r.id);
    EXPECT_EQ(s.Status, r.afterDismiss) << r.id;
    EXPECT_EQ(s.Detail, r.afterDismiss != r.st ? "" : "detail") << r.id;
    EXPECT_EQ(sessionState.dismissedAt.count(r.id) == 1, r.afterDismiss != r.st) << r.id;
  }
  sessionState.dismissSession("unknown");
  EXPECT_EQ(changes, 6);  // every call reports a change, the unknown id included

  // The original statuses are restored with a new Detail, to show that clearFinished keeps Detail
  // while dismiss does not.
  for (auto& r : rows) {
    Session s = get(r.id);
    s.Status = r.st;
    s.Detail = "kept";
    put(s);
  }
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.toast("weg", 0, std::chrono::seconds(60));
  }
  // clearFinished resets the same statuses that dismiss does, leaves Detail alone and drops every
  // toast, even one with 60 seconds left.
  sessionState.clearFinished();
  for (auto& r : rows) {
    EXPECT_EQ(get(r.id).Status, r.afterClear) << r.id;
    EXPECT_EQ(get(r.id).Detail, "kept") << r.id;
  }
  EXPECT_TRUE(sessionState.snapshot().toasts.empty());
}

// clearLocalSessions removes local sessions, keeps cloud ones and answers their pending requests
// so that no waiter is left hanging.
TEST_F(snapshotTest, clearLocalSessionsReleasesRequests) {
  Session local, cloud;
  local.ID = "local";
  cloud.ID = "cloud";
  cloud.Cloud = true;
  local.Updated = cloud.Updated = wallNow();
  put(local);
  put(cloud);
  auto p = std::make_shared<Pending>();
  p->SessionID = "local";
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.pending.push_back(p);
  }
  sessionState.clearLocalSessions();
  EXPECT_EQ(get("local").ID, "");
  EXPECT_EQ(get("cloud").ID, "cloud");
  // The outer optional shows that a response was delivered, and the empty inner optional shows
  // that it carries no decision.
  auto r = p->resp.peek();
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->has_value());  // released without a decision
  EXPECT_TRUE(sessionState.snapshot().pending.empty());
}
