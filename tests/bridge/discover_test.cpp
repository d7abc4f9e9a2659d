/*
 * Tests discoverRunning and the transcript readers it builds on. discoverRunning scans
 * CLAUDE_CONFIG_DIR\projects for <id>.jsonl transcripts. It adds or moves rows of the global
 * session table by each file's tail and modification time. The readers tested are genericFolder,
 * firstCwd, isTranscriptFile, safeSessionId, transcriptPath, transcriptMod, transcriptState,
 * titleFromTranscript and firstNonEmpty. Title lookups finish after their call returns, so those
 * tests wait with waitFor. Each test makes its own claudeFolder, which swaps the environment
 * folders, empties the table and restores both afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "bridge/discover.h"
#include "bridge/persist.h"
#include "discover_fixture.h"

using namespace disktest;

namespace {

// A cwd whose last folder, "shop", becomes the project name.
const char* kShop = "D:\\Projects\\shop";

// A transcript found with no session in the table: added or not, in which state.
TEST(DiscoverNew, AddsRunningSessionsFromTranscripts) {
  // A last user line, tool_use, or a null or missing stop reason counts as working. end_turn
  // counts as ready, even when other line kinds or a broken line follow. An 11-minute-old file is
  // added only while a background task started in it is open, and a 300-minute-old one not even
  // then.
  struct {
    const char* name;
    std::string content;
    std::chrono::minutes age;
    bool added;
    Status status;
    const char* label;
  } cases[] = {
      {"user line last", userLine(kShop) + userLine(), 5min, true, stWorking, "Arbeitet"},
      {"tool_use", userLine(kShop) + assistantLine("tool_use"), 5min, true, stWorking, "Arbeitet"},
      {"null stop reason", userLine(kShop) + assistantLine(nullptr), 5min, true, stWorking, "Arbeitet"},
      {"missing stop reason", userLine(kShop) + noStopReason(), 5min, true, stWorking, "Arbeitet"},
      {"end_turn", userLine(kShop) + assistantLine("end_turn"), 5min, true, stReady, "Bereit"},
      {"end_turn then other lines", userLine(kShop) + assistantLine("end_turn") + R"({"type":"system"})" "\n",
       5min, true, stReady, "Bereit"},
      {"undecodable last line", userLine(kShop) + assistantLine("end_turn") + "{\"type\":\"user\",\n", 5min, true,
       stReady, "Bereit"},
      {"idle 11 min", userLine(kShop) + userLine(), 11min, false, stReady, ""},
      {"idle 11 min, one open task", userLine(kShop) + launchLine("bash01") + assistantLine("end_turn"), 11min,
       true, stWorking, "Arbeitet"},
      {"5 h old, one open task", userLine(kShop) + launchLine("bash01"), 300min, false, stReady, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    claudeFolder cf;
    // Whole seconds, so Updated and WorkStart compare exactly with the file time.
    auto mod = wholeSeconds(Clock::now() - c.age);
    // The project name comes from the cwd in the transcript, not from this folder name.
    cf.transcript("D--Projects-shop", "sess-1", c.content, mod);
    discoverRunning();
    auto s = sessionOf("sess-1");
    ASSERT_EQ(s.has_value(), c.added);
    if (!c.added) continue;
    EXPECT_EQ(s->Status, c.status);
    EXPECT_EQ(s->Label, c.label);
    EXPECT_EQ(s->Updated, mod);
    EXPECT_EQ(s->WorkStart, mod);
    EXPECT_EQ(s->Project, "shop");
    EXPECT_EQ(s->Cwd, kShop);
    EXPECT_FALSE(s->Generic);
    EXPECT_FALSE(s->Hooked);
  }
}

// Without a cwd the row gets project "Claude", an empty Cwd and the Generic flag.
TEST(DiscoverNew, TranscriptWithoutCwdIsGenericClaude) {
  claudeFolder cf;
  cf.transcript("p", "nocwd", userLine(), Clock::now() - 1min);
  discoverRunning();
  auto s = sessionOf("nocwd");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Project, "Claude");
  EXPECT_EQ(s->Cwd, "");
  EXPECT_TRUE(s->Generic);
}

// onChange fires once for a pass that adds two sessions, and not at all for a pass that adds
// nothing new.
TEST(DiscoverNew, CallsChangedOncePerPassThatChangedSomething) {
  claudeFolder cf;
  std::atomic<int> calls{0};
  sessionState.onChange = [&] { calls++; };
  cf.transcript("a", "one", userLine(kShop), Clock::now() - 1min);
  cf.transcript("b", "two", userLine(kShop), Clock::now() - 1min);
  discoverRunning();
  // The title lookups of the two new sessions find no title and change nothing.
  EXPECT_EQ(calls.load(), 1);
  discoverRunning();
  EXPECT_EQ(calls.load(), 1);
}

// Only <safe id>.jsonl files inside a project folder count. A .txt file, a name with a space, a
// folder named like a transcript and a .jsonl directly in projects are all skipped.
TEST(DiscoverNew, IgnoresOtherFilesAndUnsafeNames) {
  claudeFolder cf;
  auto now = Clock::now() - 1min;
  cf.transcript("p", "good_id-1", userLine(), now);
  testsupport::writeFile(cf.claude + "\\projects\\p\\notes.txt", userLine());
  testsupport::writeFile(cf.claude + "\\projects\\p\\we ird.jsonl", userLine());
  std::filesystem::create_directories(std::filesystem::u8path(cf.claude + "\\projects\\p\\dir.jsonl"));
  testsupport::writeFile(cf.claude + "\\projects\\loose.jsonl", userLine());
  discoverRunning();
  std::lock_guard lk(sessionState.mu);
  ASSERT_EQ(sessionState.sessions.size(), 1u);
  EXPECT_TRUE(sessionState.sessions.count("good_id-1"));
}

// A session already in the table: what a pass makes of it.
TEST(DiscoverKnown, MovesUnhookedSessionsAndLeavesHookedOnes) {
  // An unhooked row that has not ended follows its last turn: end_turn or max_tokens makes it
  // done, and a user or tool_use line makes it working. A ready row stays ready on end_turn. A
  // move clears Detail and renews Updated. A hooked row keeps its state but takes the count of
  // open tasks. A done row with an open task goes back to working and waits for it.
  struct {
    const char* name;
    Status before;
    bool hooked;
    bool ended;
    std::string content;
    Status after;
    const char* label;
    int bgTasks;
  } cases[] = {
      {"working turns done", stWorking, false, false, userLine() + assistantLine("end_turn"), stDone, "Fertig", 0},
      {"tool turns done", stTool, false, false, userLine() + assistantLine("max_tokens"), stDone, "Fertig", 0},
      {"ready starts working", stReady, false, false, userLine(), stWorking, "Arbeitet", 0},
      {"done starts working", stDone, false, false, assistantLine("tool_use"), stWorking, "Arbeitet", 0},
      {"working stays", stWorking, false, false, userLine(), stWorking, "vorher", 0},
      {"ready stays", stReady, false, false, assistantLine("end_turn"), stReady, "vorher", 0},
      {"hooked keeps status", stWorking, true, false, assistantLine("end_turn"), stWorking, "vorher", 0},
      {"hooked gets task count", stTool, true, false, launchLine("bash01") + launchLine("bash02"), stTool, "vorher", 2},
      {"ended is left alone", stWorking, false, true, assistantLine("end_turn"), stWorking, "vorher", 0},
      {"done with open task waits", stDone, false, false, launchLine("bash01") + assistantLine("end_turn"), stWorking,
       "Wartet auf Hintergrund-Aufgabe", 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    claudeFolder cf;
    Session s;
    s.ID = "known";
    s.Status = c.before;
    s.Label = "vorher";
    s.Detail = "alt";
    s.Hooked = c.hooked;
    // Two hours back, so a move is visible as an Updated within the last minute.
    s.Updated = Clock::now() - 2h;
    putSession(s);
    if (c.ended) {
      std::lock_guard lk(sessionState.mu);
      sessionState.endedSessions["known"] = wallNow();
    }
    cf.transcript("p", "known", c.content, Clock::now() - 30s);
    discoverRunning();
    auto got = sessionOf("known");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Status, c.after);
    EXPECT_EQ(got->Label, c.label);
    EXPECT_EQ(got->BgTasks, c.bgTasks);
    EXPECT_EQ(got->Hooked, c.hooked);
    // Moved is judged by status alone; every case whose status stays also keeps its label and
    // detail.
    bool moved = c.after != c.before;
    EXPECT_EQ(got->Detail, moved ? "" : "alt");
    if (moved) {
      EXPECT_GT(got->Updated, Clock::now() - 1min);
    }
  }
}

// A session listed as ended is not added again, even with a fresh transcript.
TEST(DiscoverKnown, EndedSessionIsNotAddedAgain) {
  claudeFolder cf;
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.endedSessions["gone"] = wallNow();
  }
  cf.transcript("p", "gone", userLine(), Clock::now() - 10s);
  discoverRunning();
  EXPECT_FALSE(sessionOf("gone"));
}

TEST(DiscoverPass, DoesNothingWhenClaudeFeaturesAreOff) {
  claudeFolder cf;
  updateCfg([](Config* c) { c->claudeOff = true; });
  cf.transcript("p", "off", userLine(), Clock::now() - 10s);
  discoverRunning();
  EXPECT_FALSE(sessionOf("off"));
}

// Removing the whole configuration folder must leave the table empty and not fail the pass.
TEST(DiscoverPass, MissingProjectsFolderIsQuiet) {
  claudeFolder cf;
  std::filesystem::remove_all(std::filesystem::u8path(cf.claude));
  discoverRunning();
  std::lock_guard lk(sessionState.mu);
  EXPECT_TRUE(sessionState.sessions.empty());
}

// ---------------------------------------------------------------- readers

TEST(TranscriptReaders, GenericFolders) {
  // By these cases, shop-scratch and temporary are project folders, while scratchy, /tmp and an
  // empty folder are generic.
  struct {
    const char* folder;
    bool generic;
  } cases[] = {
      {"C:/Users/ann/AppData/Local/Temp/xyz", true},
      {"C:\\Users\\ann\\Work", true},
      {"C:\\Users\\ann\\Work\\", true},
      {"D:\\Projects\\shop", false},
      {"D:\\Projects\\shop-scratch", false},
      {"D:\\scratchy\\app", true},
      {"/tmp", true},
      {"E:\\code\\claude-desktop-helper\\x", true},
      {"C:\\Program Files\\Anthropic\\tools", true},
      {"D:\\Outputs", true},
      {"", true},
      {"D:\\temporary\\site", false},
  };
  for (auto& c : cases) EXPECT_EQ(genericFolder(c.folder), c.generic) << c.folder;
}

TEST(TranscriptReaders, FirstCwdLooksAtTheFirst200Lines) {
  claudeFolder cf;
  std::string early, late;
  for (int i = 0; i < 199; i++) early += R"({"type":"system","cwd":""})" "\n";
  late = early + R"({"type":"system"})" "\n";
  early += userLine("C:\\a") + userLine("C:\\b");
  late += userLine("C:\\a");
  auto p1 = cf.transcript("p", "early", "garbage\n" + early, Clock::now());
  auto p2 = cf.transcript("p", "late", late, Clock::now());
  // Line 201 holds the first cwd of p1 after the garbage line: out of reach.
  EXPECT_EQ(firstCwd(p1), "");
  EXPECT_EQ(firstCwd(cf.transcript("p", "early2", early, Clock::now())), "C:\\a");
  EXPECT_EQ(firstCwd(p2), "");
  EXPECT_EQ(firstCwd(cf.tmp.file("missing.jsonl")), "");
}

TEST(TranscriptReaders, OnlyRegularJsonlFilesAreRead) {
  claudeFolder cf;
  auto ok = cf.transcript("p", "x", userLine("C:\\a"), Clock::now());
  std::string txt = cf.tmp.file("x.txt");
  testsupport::writeFile(txt, userLine("C:\\a"));
  std::string dir = cf.tmp.file("d.jsonl");
  std::filesystem::create_directories(std::filesystem::u8path(dir));
  EXPECT_TRUE(isTranscriptFile(ok));
  EXPECT_FALSE(isTranscriptFile(txt));
  EXPECT_FALSE(isTranscriptFile(dir));
  for (const char* dev : {"NUL.jsonl", "CON.jsonl", "\\\\.\\NUL.jsonl"}) {
    EXPECT_FALSE(isTranscriptFile(dev)) << dev;
    EXPECT_EQ(firstCwd(dev), "") << dev;
  }
  EXPECT_EQ(firstCwd(txt), "");
  EXPECT_EQ(titleFromTranscript(txt), "");
  EXPECT_FALSE(transcriptState(txt));
}

// The cases accept letters, digits, '-' and '_'. They reject the empty id, dots, slashes,
// wildcards, spaces and non-ASCII letters.
TEST(TranscriptReaders, SafeSessionIds) {
  struct {
    const char* id;
    bool ok;
  } cases[] = {{"0b5e7c1a-2f3d-4e5f-8a9b-0c1d2e3f4a5b", true}, {"a_b-C9", true}, {"", false}, {"..", false},
               {"a\\b", false}, {"a/b", false}, {"*", false}, {"a?b", false}, {"a b", false}, {"ä", false}};
  for (auto& c : cases) EXPECT_EQ(safeSessionId(c.id), c.ok) << c.id;
}

// The same id sits in two project folders. transcriptPath returns a-proj's file although b-proj's
// is newer, while transcriptMod reports the newer time.
TEST(TranscriptReaders, TranscriptPathAndNewestTime) {
  claudeFolder cf;
  auto older = wholeSeconds(Clock::now() - 10min), newer = wholeSeconds(Clock::now() - 1min);
  auto pb = cf.transcript("b-proj", "dup", userLine(), newer);
  auto pa = cf.transcript("a-proj", "dup", userLine(), older);
  EXPECT_EQ(transcriptPath("dup"), pa);
  EXPECT_EQ(transcriptMod("dup"), newer);
  (void)pb;
  EXPECT_EQ(transcriptPath("none"), "");
  // An unknown id gives an empty path and the zero time point.
  EXPECT_EQ(transcriptMod("none"), Clock::time_point{});
  // An id that would widen the search finds nothing.
  EXPECT_EQ(transcriptPath("*"), "");
  EXPECT_EQ(transcriptPath("..\\a-proj\\dup"), "");
}

// transcriptState reads only the end of the file, so a user line before 70 KiB of progress lines
// is not seen, while a tool_use line at the very end is.
TEST(TranscriptReaders, WorkingStateLooksAtTheTailOnly) {
  claudeFolder cf;
  // A user line far from the end, then 70 KiB of other lines: no user/assistant line in the tail.
  std::string filler;
  while (filler.size() < 70 * 1024) filler += R"({"type":"progress","data":"..........................."})" "\n";
  auto p = cf.transcript("p", "tail", userLine() + filler, Clock::now());
  EXPECT_FALSE(transcriptState(p));
  testsupport::writeFile(p, userLine() + filler + assistantLine("tool_use"));
  EXPECT_TRUE(transcriptState(p));
}

// A custom-title beats a later ai-title, and a later empty custom-title clears an earlier one. A
// blank aiTitle falls back to the title key. Summaries over 60 chars become 59 plus an ellipsis,
// and white-space runs become one space. The type must lie within a line's first 200 bytes.
TEST(TranscriptReaders, TitleByKindAndOrder) {
  auto line = [](nlohmann::json j) { return j.dump() + "\n"; };
  std::string longSummary(80, 'x');
  struct {
    const char* name;
    std::string content;
    std::string title;
  } cases[] = {
      {"custom beats later ai",
       line({{"type", "custom-title"}, {"customTitle", "Mein Titel"}}) +
           line({{"type", "ai-title"}, {"aiTitle", "KI Titel"}}),
       "Mein Titel"},
      {"ai falls back to title key", line({{"type", "ai-title"}, {"aiTitle", "  "}, {"title", " Fix login "}}),
       "Fix login"},
      {"summary cut to 60", line({{"type", "summary"}, {"summary", longSummary}}), std::string(59, 'x') + "…"},
      {"later empty custom clears it",
       line({{"type", "custom-title"}, {"customTitle", "A"}}) + line({{"type", "custom-title"}, {"customTitle", ""}}) +
           line({{"type", "ai-title"}, {"aiTitle", "B"}}),
       "B"},
      {"white space collapsed", line({{"type", "summary"}, {"summary", "zwei\n  Wörter"}}), "zwei Wörter"},
      {"keyword after 200 bytes is not looked at",
       line({{"a", std::string(220, 'y')}, {"type", "summary"}, {"summary", "versteckt"}}), ""},
      {"no title", userLine() + assistantLine("end_turn"), ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    claudeFolder cf;
    EXPECT_EQ(titleFromTranscript(cf.transcript("p", "t", c.content, Clock::now())), c.title);
  }
}

TEST(TranscriptReaders, TitleInLargeFileOnlyFromHeadAndTail) {
  claudeFolder cf;
  const std::string padLine = R"({"type":"progress","data":"................................................"})" "\n";
  std::string pad, halfPad;
  while (pad.size() < 1024 * 1024) pad += padLine;
  while (halfPad.size() < 512 * 1024) halfPad += padLine;
  // Writes the value under all three title keys, so one helper serves each kind.
  auto t = [](const char* kind, const char* v) {
    return nlohmann::json({{"type", kind}, {"summary", v}, {"customTitle", v}, {"aiTitle", v}}).dump() + "\n";
  };
  // 1 MiB, a middle title, 1.5 MiB: the middle lies between the first 512 KiB and the last 1 MiB.
  std::string middle = pad + t("custom-title", "Mitte") + pad + halfPad;
  EXPECT_EQ(titleFromTranscript(cf.transcript("p", "m", middle, Clock::now())), "");
  std::string head = t("summary", "Anfang") + middle;
  EXPECT_EQ(titleFromTranscript(cf.transcript("p", "h", head, Clock::now())), "Anfang");
  std::string tail = middle + t("ai-title", "Ende");
  EXPECT_EQ(titleFromTranscript(cf.transcript("p", "e", tail, Clock::now())), "Ende");
}

// Returns the first entry that is not blank, trimmed; all blank or none gives "".
TEST(TranscriptReaders, FirstNonEmpty) {
  EXPECT_EQ(firstNonEmpty({"", "  ", " a ", "b"}), "a");
  EXPECT_EQ(firstNonEmpty({"", "\t\n"}), "");
  EXPECT_EQ(firstNonEmpty({}), "");
}

// ---------------------------------------------------------------- title lookups

TEST(TitleLookup, SetsTitleLaterAndAtMostOncePer30Seconds) {
  // The first lookup sets "Erster". The one 10 s later falls inside 30 s of it and changes
  // nothing. The one at 31 s sets "Dritter". So onChange fires exactly twice.
  claudeFolder cf;
  auto base = Clock::now();
  std::atomic<int64_t> offsetSec{0};
  // The wall clock reads offsetSec, so the test moves time by storing into it; claudeFolder's
  // destructor puts the default clock back.
  setWallClock([&] { return base + std::chrono::seconds(offsetSec.load()); });
  std::atomic<int> calls{0};
  sessionState.onChange = [&] { calls++; };
  auto title = [](const char* v) { return nlohmann::json({{"type", "custom-title"}, {"customTitle", v}}).dump() + "\n"; };
  Session s;
  s.ID = "titled-1";
  putSession(s);
  lookupTitle("titled-1", cf.transcript("p", "a", title("Erster"), base));
  ASSERT_TRUE(testsupport::waitFor([] { return sessionOf("titled-1")->Title == "Erster"; }));
  ASSERT_TRUE(testsupport::waitFor([&] { return calls.load() == 1; }));

  putSession(s);  // title empty again
  offsetSec = 10;
  lookupTitle("titled-1", cf.transcript("p", "b", title("Zweiter"), base));
  offsetSec = 31;
  lookupTitle("titled-1", cf.transcript("p", "c", title("Dritter"), base));
  ASSERT_TRUE(testsupport::waitFor([] { return sessionOf("titled-1")->Title == "Dritter"; }));
  // waitFor lets the count reach 2; the EXPECT_EQ then checks it did not go past 2.
  EXPECT_TRUE(testsupport::waitFor([&] { return calls.load() == 2; }));
  EXPECT_EQ(calls.load(), 2);
}

// A pass that adds a session also starts its title lookup, so the ai-title turns up as Title
// without calling lookupTitle.
TEST(TitleLookup, DiscoveredSessionGetsItsTitle) {
  claudeFolder cf;
  std::string content = userLine(kShop) + nlohmann::json({{"type", "ai-title"}, {"aiTitle", "Warenkorb"}}).dump() + "\n";
  cf.transcript("p", "with-title", content, Clock::now() - 1min);
  discoverRunning();
  EXPECT_TRUE(testsupport::waitFor([] {
    auto s = sessionOf("with-title");
    return s && s->Title == "Warenkorb";
  }));
}

}  // namespace
