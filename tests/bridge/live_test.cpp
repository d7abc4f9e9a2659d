/*
 * Tests the live feed: firstOutputLine turns a raw tool response into a short text, and hook
 * events pass through decodeHook into sessionState.handleEvent, which keeps a per-session entry
 * list in liveFeed. Calls add entries, later outputs attach to them by tool id, and liveSnapshot
 * picks one session and copies its entries. The fixture reads liveFeed only under sessionState.mu.
 */
#include <gtest/gtest.h>

#include "bridge/events.h"
#include "bridge/live.h"
#include "bridge_fixture.h"

// Non-blank lines are trimmed and the first two joined with ⏎; a blank stdout falls back to
// stderr, stdout wins over result, and a numeric numLines is truncated (42.9 gives 42) while a
// string one, an array or non-JSON gives nothing.
TEST(liveFeed, firstOutputLine) {
  static const struct {
    const char* raw;
    const char* want;
  } cases[] = {
      {"", ""},
      {R"("eins\r\n\r\n  zwei  \ndrei")", "eins ⏎ zwei"},
      {R"({"stdout":"  \n ","stderr":"boom\nline two\nthree"})", "boom ⏎ line two"},
      {R"({"output":"a\n\nb\nc"})", "a ⏎ b"},
      {R"({"result":"r","stdout":"s"})", "s"},
      {R"({"file":{"numLines":42.9}})", "42 Zeilen"},
      {R"({"file":{"numLines":"42"}})", ""},
      {R"([1,2])", ""},
      {R"(not json)", ""},
  };
  for (auto& c : cases) EXPECT_EQ(firstOutputLine(c.raw), c.want) << c.raw;
  std::string longLine(300, 'x');
  // A 300-character line is cut to 160 code points.
  EXPECT_EQ(codePoints(trimOut(longLine)), 160u);
}

class liveTest : public tableTest {
 protected:
  void event(const std::string& json) {
    auto in = decodeHook(json);
    // ASSERT inside a void helper returns only from the helper; the test goes on.
    ASSERT_TRUE(in) << json;
    sessionState.handleEvent(*in);
  }
  std::vector<liveEntry> feed(const std::string& id) {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    // Returns a copy, and operator[] adds an empty list for an unknown id.
    return sessionState.liveFeed[id];
  }
};

TEST_F(liveTest, outputsFindTheirCall) {
  event(R"({"session_id":"l","hook_event_name":"UserPromptSubmit","prompt":"mach"})");
  event(R"({"session_id":"l","hook_event_name":"PreToolUse","tool_name":"Bash","tool_use_id":"b1","tool_input":{"command":"ls"}})");
  event(R"({"session_id":"l","hook_event_name":"PreToolUse","tool_name":"Read","tool_use_id":"r1","tool_input":{"file_path":"a/b"}})");
  // Post events add no entry: the failure attaches to b1 by its id and the id-less output to the
  // newest entry, r1.
  event(R"({"session_id":"l","hook_event_name":"PostToolUseFailure","tool_use_id":"b1","tool_response":"kaputt"})");
  event(R"({"session_id":"l","hook_event_name":"PostToolUse","tool_response":"ohne id"})");
  auto f = feed("l");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].icon, "»");
  EXPECT_EQ(f[1].icon, "›");
  EXPECT_EQ(f[1].label, "Führt aus");
  EXPECT_EQ(f[1].out, "kaputt");
  EXPECT_TRUE(f[1].failed);
  EXPECT_EQ(f[2].icon, "≡");
  EXPECT_EQ(f[2].out, "ohne id");  // no tool id: the newest entry
  EXPECT_FALSE(f[2].failed);
}

TEST_F(liveTest, boundedListAndSearchDepth) {
  for (int i = 0; i < 45; i++)
    event(R"({"session_id":"b","hook_event_name":"PreToolUse","tool_name":"Grep","tool_use_id":"t)" + std::to_string(i) +
          R"(","tool_input":{"pattern":"p"}})");
  auto f = feed("b");
  // 45 calls into a list capped at 40 drop the five oldest, t0 to t4.
  ASSERT_EQ(f.size(), 40u);
  EXPECT_EQ(f.front().toolID, "t5");
  event(R"({"session_id":"b","hook_event_name":"PostToolUse","tool_use_id":"t35","tool_response":"found"})");  // 10th newest
  event(R"({"session_id":"b","hook_event_name":"PostToolUse","tool_use_id":"t34","tool_response":"too far"})");
  f = feed("b");
  // Outputs search only the ten newest entries: t35 at index 30 is found, t34 at index 29 is one
  // too far.
  EXPECT_EQ(f[30].out, "found");
  EXPECT_EQ(f[29].out, "");
}

TEST_F(liveTest, snapshotFollowsTheWorkingSession) {
  Time now = wallNow();
  auto mk = [&](const char* id, Status st, int age, bool cloud) {
    Session s;
    s.ID = id;
    s.Project = id;
    s.Status = st;
    s.Cloud = cloud;
    s.Updated = now - std::chrono::seconds(age);
    return s;
  };
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.liveFeed["work"] = {liveEntry{now, "»", "Du", "a", "", "", false}};
    sessionState.liveFeed["done"] = {liveEntry{now, "»", "Du", "b", "", "", false}};
  }
  static const struct {
    std::vector<Session> sessions;
    const char* project;
  } cases[] = {
      {{mk("done", stDone, 0, false), mk("work", stTool, 50, false)}, "work"},
      {{mk("done", stDone, 0, false), mk("work", stDone, 50, false)}, "done"},
      {{mk("cloud", stWorking, 0, true)}, ""},
      {{}, ""},
  };
  // A session at work wins over a done one updated later; with none at work the latest update
  // wins, and cloud sessions or an empty list give no project.
  for (auto& c : cases) EXPECT_EQ(liveSnapshot(c.sessions).project, c.project);
  EXPECT_EQ(liveSnapshot(cases[0].sessions).entries.size(), 1u);
}
