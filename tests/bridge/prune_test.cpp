// What the session table keeps per session goes with the session, and a poster of made-up
// session ids can grow neither memory nor threads without limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "bridge/discover.h"
#include "bridge/events.h"
#include "bridge/persist.h"
#include "bridge/state.h"
#include "bridge_fixture.h"

using namespace std::chrono_literals;

namespace {

struct tableSizes {
  size_t sessions, live, ended, dismissed;
};

tableSizes sizes() {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  return {sessionState.sessions.size(), sessionState.liveFeed.size(), sessionState.endedSessions.size(),
          sessionState.dismissedAt.size()};
}

}  // namespace

class pruneTest : public tableTest {
 protected:
  std::atomic<int64_t> ahead{0};  // seconds the table's clock runs ahead
  Time start = std::chrono::system_clock::now();

  void SetUp() override {
    tableTest::SetUp();
    ahead = 0;
    setWallClock([this] { return start + std::chrono::seconds(ahead.load()); });
  }

  void send(const nlohmann::json& j) {
    auto in = decodeHook(j.dump());
    ASSERT_TRUE(in);
    sessionState.handleEvent(*in);
  }
};

TEST_F(pruneTest, memoryOfASessionGoesWithIt) {
  static const struct {
    const char* why;
    const char* lastEvent;
    bool dismiss;
    int64_t after;  // seconds until the next snapshot
    size_t live, ended, dismissed;
  } cases[] = {
      {"ended, within 8 s: kept", "SessionEnd", false, 5, 1, 1, 0},
      {"ended, pruned: its id stays while discovery could find the transcript", "SessionEnd", false, 60, 0, 1, 0},
      {"ended 4 hours ago: forgotten", "SessionEnd", false, 4 * 3600 + 60, 0, 0, 0},
      {"idle for 3 hours: pruned with its feed", "Stop", false, 3 * 3600 + 60, 0, 0, 0},
      {"dismissed and pruned: the stamp stays for a cloud session listed again", "Stop", true, 3 * 3600 + 60, 0, 0, 1},
      {"dismissed 6 hours ago and gone: forgotten", "Stop", true, 6 * 3600 + 60, 0, 0, 0},
      {"still active: everything kept", "Stop", true, 60, 1, 0, 1},
  };
  for (auto& c : cases) {
    SetUp();
    send({{"session_id", "s"}, {"hook_event_name", "UserPromptSubmit"}, {"prompt", "x"}});
    send({{"session_id", "s"}, {"hook_event_name", c.lastEvent}});
    if (c.dismiss) sessionState.dismissSession("s");
    ahead += c.after;
    sessionState.snapshot();
    auto z = sizes();
    EXPECT_EQ(z.live, c.live) << c.why;
    EXPECT_EQ(z.ended, c.ended) << c.why;
    EXPECT_EQ(z.dismissed, c.dismissed) << c.why;
    TearDown();
  }
}

TEST_F(pruneTest, randomSessionIdsLeaveMemoryAndThreadsBounded) {
  // A real transcript in the projects folder, so that every id asks for a title.
  std::string dir = claude.path + "\\projects\\flood";
  std::filesystem::create_directories(std::filesystem::u8path(dir));
  std::string transcript = dir + "\\t.jsonl";
  testsupport::writeFile(transcript, "{\"type\":\"user\",\"cwd\":\"C:\\\\flood\"}\n{\"type\":\"custom-title\",\"customTitle\":\"Flut\"}\n");

  int threadsBefore = testsupport::threadCount(), threadsMost = threadsBefore;
  std::mt19937_64 rng(13);
  const int ids = 10000;
  for (int i = 0; i < ids; i++) {
    char id[24];
    snprintf(id, sizeof id, "%016llx", (unsigned long long)rng());
    // Without a cwd the event itself reads no file; the title lookup still wants one.
    send({{"session_id", id},
          {"hook_event_name", "PreToolUse"},
          {"transcript_path", transcript},
          {"tool_name", "Bash"},
          {"tool_input", {{"command", "ls"}}}});
    if (i % 3 == 0) send({{"session_id", id}, {"hook_event_name", "SessionEnd"}});
    if (i % 7 == 0) {
      send({{"session_id", id}, {"hook_event_name", "Stop"}});
      sessionState.dismissSession(id);
    }
    ahead += 1;
    if (i % 250 == 0) threadsMost = std::max(threadsMost, testsupport::threadCount());
  }
  EXPECT_LE(threadsMost - threadsBefore, 2) << "the title lookups started a thread per id";
  // At most a full queue and the ids of the last 30 s (one per second here) beside it.
  EXPECT_LE(titleLookupsKept(), 400u) << "title lookups remembered beyond their 30 s";

  // Six hours later every one of them is gone, and so is what was kept beside it.
  ahead += 6 * 3600 + 60;
  sessionState.snapshot();
  auto z = sizes();
  EXPECT_EQ(z.sessions, 0u);
  EXPECT_EQ(z.live, 0u);
  EXPECT_EQ(z.ended, 0u);
  EXPECT_EQ(z.dismissed, 0u);
  lookupTitle("one-more", transcript);
  EXPECT_TRUE(testsupport::waitFor([] { return titleLookupsKept() <= 1; }, 30s)) << titleLookupsKept();
}

// 300 sessions with long titles, prompts and folders: the table keeps a bounded number of
// sessions, each text cut on a character boundary, and sessions.json stays small.
TEST_F(pruneTest, hugeTextsAndManySessionsStayBounded) {
  std::string big;
  while (big.size() < (128u << 10)) big += "\xE2\x82\xAC";  // a 3-byte character: cuts must not split it
  const std::string kib = big.substr(0, 16 * 1024 - 1);
  for (int i = 0; i < 300; i++) {
    std::string id = "s" + std::to_string(i);
    send({{"session_id", id}, {"hook_event_name", "SessionStart"}, {"session_title", big}, {"cwd", "C:\\" + kib}});
    send({{"session_id", id}, {"hook_event_name", "UserPromptSubmit"}, {"prompt", kib}});
    ahead += 1;
  }
  size_t bytes = 0, count = 0;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    count = sessionState.sessions.size();
    for (auto& [id, s] : sessionState.sessions) {
      for (const std::string* t : {&s.ID, &s.Project, &s.Title, &s.Label, &s.Detail, &s.Mode, &s.Tool, &s.ToolCmd,
                                   &s.Base, &s.Cwd}) {
        bytes += t->size();
        EXPECT_LE(t->size(), hookTextMax) << id;
        EXPECT_EQ(fixUTF8(*t), *t) << id << ": cut inside a character";
      }
    }
    for (auto& [id, list] : sessionState.liveFeed)
      for (auto& e : list) bytes += e.label.size() + e.detail.size() + e.out.size();
    EXPECT_TRUE(sessionState.sessions.count("s299"));
    EXPECT_FALSE(sessionState.sessions.count("s0")) << "the oldest made room";
  }
  EXPECT_EQ(count, State::sessionsMax);
  EXPECT_LT(bytes, 8u << 20);  // 38 MiB of titles were posted
  ASSERT_TRUE(saveSessions());
  EXPECT_LT(testsupport::readFile(sessionsPath()).size(), 4u << 20);
}
