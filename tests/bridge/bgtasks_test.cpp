#include <gtest/gtest.h>

#include <thread>

#include "bridge/bgtasks.h"
#include "discover_fixture.h"

using namespace disktest;

namespace {

std::string jsonLine(const std::string& key, const std::string& text) {
  return nlohmann::json({{"type", "user"}, {"message", {{"content", {{{"type", "tool_result"}, {key, text}}}}}}}).dump() +
         "\n";
}

// Lines appended in steps; the count after each step.
TEST(BgTaskCount, CountsLaunchesAgainstCompletionsAsLinesArrive) {
  claudeFolder cf;
  std::string path = cf.transcript("p", "bg", "", Clock::now());
  struct {
    const char* name;
    std::string append;
    int count;
  } steps[] = {
      {"launch", launchLine("bash01"), 1},
      {"unfinished line waits", jsonLine("content", "Command running in the background with ID: bash02").substr(0, 60),
       1},
      {"its line feed arrives",
       jsonLine("content", "Command running in the background with ID: bash02").substr(60), 2},
      {"completed", statusLine("bash01", "completed"), 1},
      {"launch of a finished id", launchLine("bash01"), 1},
      {"running status keeps it open and hides the launch in the same line",
       statusLine("bash02", "running").substr(0, statusLine("bash02", "running").size() - 3) +
           R"(,"text":"Command running in background with ID: other1"})" "\n",
       1},
      {"stopped", jsonLine("content", "Successfully killed task: bash02"), 0},
      {"agent launch", jsonLine("text", "Async agent launched successfully.\nagentId: a1b2c3d4 (use it)"), 1},
      {"moved to background", jsonLine("content", "Command was moved to the background (ID: mv_123)"), 2},
      {"id too short", launchLine("ab12"), 2},
      {"two stops in one line",
       jsonLine("content", "Successfully stopped task: a1b2c3d4\nSuccessfully killed task mv_123"), 0},
      {"failed counts as finished", launchLine("last1") + statusLine("last1", "failed"), 0},
      {"CRLF lines", launchLine("crlf1").substr(0, launchLine("crlf1").size() - 1) + "\r\n", 1},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(appendFile(path, s.append));
    EXPECT_EQ(bgTaskCount(path), s.count);
  }
  // Nothing new: nothing changes.
  EXPECT_EQ(bgTaskCount(path), 1);
}

TEST(BgTaskCount, MissingFileCountsZero) {
  claudeFolder cf;
  EXPECT_EQ(bgTaskCount(cf.tmp.file("none.jsonl")), 0);
}

TEST(BgTaskCount, ShorterFileIsCountedFromItsStart) {
  claudeFolder cf;
  std::string path = cf.transcript("p", "cut", launchLine("aaaaa") + launchLine("bbbbb") + launchLine("ccccc"),
                                   Clock::now());
  EXPECT_EQ(bgTaskCount(path), 3);
  testsupport::writeFile(path, launchLine("ddddd"));
  EXPECT_EQ(bgTaskCount(path), 1);
  // An id finished before the cut may start again after it.
  appendFile(path, statusLine("ddddd", "completed"));
  EXPECT_EQ(bgTaskCount(path), 0);
  testsupport::writeFile(path, launchLine("ddddd"));
  EXPECT_EQ(bgTaskCount(path), 1);
}

// A writer truncates and refills the file while the count reads it: no crash, no read past
// the end, and once the file is settled the count is right again.
TEST(BgTaskCount, FileTruncatedWhileBeingRead) {
  claudeFolder cf;
  std::string big;
  for (int i = 0; i < 4000; i++) big += launchLine("task" + std::to_string(10000 + i));
  std::string path = cf.transcript("p", "race", big, Clock::now());
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 60 && !stop; i++) {
      testsupport::writeFile(path, i % 2 ? big : launchLine("short1"));
    }
  });
  for (int i = 0; i < 60; i++) {
    int n = bgTaskCount(path);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 4001);
  }
  stop = true;
  writer.join();
  testsupport::writeFile(path, "");
  EXPECT_EQ(bgTaskCount(path), 0);
  testsupport::writeFile(path, launchLine("final1") + launchLine("final2"));
  EXPECT_EQ(bgTaskCount(path), 2);
}

// A 4 MiB line must neither be slow nor take the stack: the count runs on a task thread.
TEST(BgTaskCount, HugeLinesAreBoundedWork) {
  claudeFolder cf;
  const size_t MiB = 1 << 20;
  // Just under the limit: a launch followed by megabytes of the patterns' own filler
  // (white space, "\n" escapes, task-id openings and anchors that lead nowhere).
  std::string unit = R"(\n \n<task-id>zzzzzz</task-id>\n \n"text":  "Command running in)";
  std::string filler;
  while (filler.size() < 4 * MiB - 200) filler += unit;
  std::string almost = R"({"content":"Command running in background with ID: huge01","x":")" + filler;
  almost.resize(4 * MiB - 10);
  almost += "\"}\n";
  // Over the limit: skipped whole, with the launch inside it.
  std::string over = R"({"content":"Command running in background with ID: over01","x":")" +
                     std::string(4 * MiB, ' ') + "\"}\n";
  // A launch text megabytes away from its key is beyond what the patterns look at.
  std::string spaces = R"({"content":)" + std::string(3 * MiB, ' ') +
                       R"("Command running in background with ID: deep01"})" "\n";
  std::string path = cf.transcript("p", "huge", almost + over + spaces + launchLine("after1"), Clock::now());
  int n = -1;
  std::thread t([&] { n = bgTaskCount(path); });
  t.join();
  EXPECT_EQ(n, 2);  // huge01 and after1
}

TEST(BgTaskCount, OldTasksAndOldFilesStopCounting) {
  claudeFolder cf;
  auto start = Clock::now();
  std::atomic<int64_t> minutes{0};
  setWallClock([&] { return start + std::chrono::minutes(minutes.load()); });
  std::string path = cf.transcript("p", "age", launchLine("old01"), start);
  EXPECT_EQ(bgTaskCount(path), 1);
  minutes = 200;  // file 3 h 20 min old, task too
  appendFile(path, launchLine("new01"));
  setModTime(path, start + 200min);
  EXPECT_EQ(bgTaskCount(path), 2);
  minutes = 361;  // old01 seen 6 h 1 min ago, new01 2 h 41 min ago, file 2 h 41 min old
  EXPECT_EQ(bgTaskCount(path), 1);
  minutes = 200 + 241;  // file modified 4 h 1 min ago: nothing counts
  EXPECT_EQ(bgTaskCount(path), 0);
}

TEST(ApplyBg, TurnsCountsIntoWaitingAndDone) {
  struct {
    const char* name;
    Status status;
    bool bgWait;
    int count;
    Status after;
    const char* label;
    bool wait;
    bool changed;
  } cases[] = {
      {"done, one task", stDone, false, 1, stWorking, "Wartet auf Hintergrund-Aufgabe", true, true},
      {"ready, two tasks", stReady, false, 2, stWorking, "Wartet auf 2 Hintergrund-Aufgaben", true, true},
      {"waiting, last task ends", stWorking, true, 0, stDone, "Fertig", false, true},
      {"waiting, one of two ends", stWorking, true, 1, stWorking, "vorher", true, false},
      {"waited, now needs permission", stPermission, true, 0, stPermission, "vorher", false, false},
      {"working by hooks, count 0", stWorking, false, 0, stWorking, "vorher", false, false},
      {"tool running, tasks", stTool, false, 3, stTool, "vorher", false, false},
      {"error, tasks", stError, false, 1, stError, "vorher", false, false},
      {"ended, tasks", stEnded, false, 1, stEnded, "vorher", false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    claudeFolder cf;
    Session s;
    s.ID = "s1";
    s.Status = c.status;
    s.Label = "vorher";
    s.Detail = "Detail";
    s.BgWait = c.bgWait;
    putSession(s);
    EXPECT_EQ(applyBg("s1", c.count), c.changed);
    auto got = *sessionOf("s1");
    EXPECT_EQ(got.Status, c.after);
    EXPECT_EQ(got.Label, c.label);
    EXPECT_EQ(got.BgWait, c.wait);
    EXPECT_EQ(got.BgTasks, c.count);
    // Only a new wait clears the detail; finishing keeps it.
    EXPECT_EQ(got.Detail, c.changed && c.after == stWorking ? "" : "Detail");
  }
  claudeFolder cf;
  EXPECT_FALSE(applyBg("nobody", 3));
}

}  // namespace
