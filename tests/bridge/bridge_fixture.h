// Shared set-up of the session-table tests: a clean table, temp folders, recorded cues.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/config.h"
#include "bridge/state.h"
#include "support/golden.h"
#include "support/support.h"

// Gives each test an emptied global sessionState, temporary APPDATA and CLAUDE_CONFIG_DIR folders,
// and a list that records each cue the table's onCue hook passes, read back with takeCues.
class tableTest : public ::testing::Test {
 protected:
  testsupport::TempAppData appdata;
  testsupport::TempDir claude;
  // Guards cues; the onCue hook and takeCues both take it, so a push by the hook never overlaps a
  // read by the test.
  std::mutex cueMu;
  std::vector<std::string> cues;

  void SetUp() override {
    // Points CLAUDE_CONFIG_DIR at this test's temp folder; the path is widened one char at a time.
    SetEnvironmentVariableW(L"CLAUDE_CONFIG_DIR", std::wstring(claude.path.begin(), claude.path.end()).c_str());
    // Passing nullptr drops any clock an earlier test installed.
    setWallClock(nullptr);
    setSteadyClock(nullptr);
    updateCfg([](Config* c) { c->claudeOff = false; });
    // The whole reset runs under the table's mutex; nextID starts again at 0, so ids handed out by
    // the table repeat from test to test.
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.sessions.clear();
    sessionState.pending.clear();
    sessionState.toasts.clear();
    sessionState.liveFeed.clear();
    sessionState.endedSessions.clear();
    sessionState.dismissedAt.clear();
    sessionState.nextID = 0;
    sessionState.onChange = nullptr;
    sessionState.onCue = [this](const std::string& c) {
      std::lock_guard<std::mutex> l(cueMu);
      cues.push_back(c);
    };
  }

  // Leaves an empty table behind for the other tests of this executable.
  void TearDown() override {
    setWallClock(nullptr);
    // claudeOff is reset here too, so a test that sets it does not leave it set for the next test.
    updateCfg([](Config* c) { c->claudeOff = false; });
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.onCue = nullptr;
    sessionState.onChange = nullptr;
    sessionState.sessions.clear();
    sessionState.toasts.clear();
    sessionState.liveFeed.clear();
    sessionState.endedSessions.clear();
    sessionState.dismissedAt.clear();
  }

  // Returns the cues recorded since the last call and empties the list, so each check sees only
  // the cues of the step just before it.
  std::vector<std::string> takeCues() {
    std::lock_guard<std::mutex> l(cueMu);
    auto out = cues;
    cues.clear();
    return out;
  }

  // Copies the row under the lock; an unknown id gives a default Session instead of failing, so a
  // test checks that row's fields.
  Session get(const std::string& id) {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    auto it = sessionState.sessions.find(id);
    return it == sessionState.sessions.end() ? Session{} : it->second;
  }

  // Inserts the row, or replaces any row with the same ID.
  void put(const Session& s) {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.sessions[s.ID] = s;
  }
};

// Compares text with tests/golden/bridge/<name>.
inline void expectGolden(const std::string& name, const std::string& got) { golden::expectText("bridge/" + name, got); }
