/*
 * Tests the mood rules at the fixed instant kNow: workedLong and isTired judge time since
 * WorkStart, while currentMoodAt and sessionsNeedAttention judge each session's status and time
 * since Updated, plus the count of open requests. The helpers fill only the fields each rule
 * reads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "bridge/mood.h"
#include "bridge/state.h"
#include "support/cfgscope.h"

using namespace std::chrono_literals;

namespace {

// 1000 hours past the default Time, so subtracting minutes stays above it and Time{} can mean
// unknown.
const Time kNow = Time{} + 1000h;

Session working(Status st, Time workStart) {
  Session s;
  s.ID = "a";
  s.Status = st;
  s.WorkStart = workStart;
  return s;
}

// A session of that status, last updated then.
Session updated(Status st, Time then) {
  Session s;
  s.Status = st;
  s.Updated = then;
  return s;
}

}  // namespace

TEST(Tired, AfterAnHourOfWork) {
  const Time now = kNow;
  static const struct {
    Status st;
    int minutes;
    bool tired;
  } cases[] = {
      {stWorking, 59, false}, {stWorking, 61, true}, {stTool, 61, true},
      {stPermission, 120, false},  // waiting is no work
      {stWorking, -1, false},      // no work start known
  };
  for (const auto& k : cases) {
    // A negative minute count becomes Time{}, an unknown work start.
    Session s = working(k.st, k.minutes >= 0 ? now - std::chrono::minutes(k.minutes) : Time{});
    EXPECT_EQ(workedLong({s}, now), k.tired) << k.minutes;
  }
}

TEST(Tired, TheLookFollowsItsSwitch) {
  const std::vector<Session> long_{working(stWorking, wallNow() - 2h)};
  for (bool on : {true, false}) {
    // isTired uses the wall clock and obeys animTired; a 10-minute session is never tired.
    testsupport::cfgScope scope([on](Config& c) { c.animTired = on; });
    EXPECT_EQ(isTired(long_), on);
    EXPECT_FALSE(isTired({working(stWorking, wallNow() - 10min)}));
  }
}

TEST(Mood, FromRequestsAndSessions) {
  const Time now = kNow;
  auto s = [&](Status st, int secondsAgo) { return updated(st, now - std::chrono::seconds(secondsAgo)); };
  const struct {
    std::vector<Session> sessions;
    size_t requests;
    Mood want;
  } cases[] = {
      {{}, 0, moodIdle},
      {{s(stWorking, 1), s(stDone, 10)}, 0, moodWorking},
      {{s(stDone, 10)}, 0, moodDone},
      {{s(stDone, 80)}, 0, moodIdle},
      {{s(stDone, 10)}, 1, moodNeedsYou},
      {{s(stWorking, 1), s(stPermission, 1)}, 0, moodNeedsYou},
      {{s(stInput, 500)}, 0, moodNeedsYou},
      {{s(stError, 500)}, 0, moodNeedsYou},
      {{s(stReady, 1), s(stEnded, 1)}, 0, moodIdle},
  };
  // Working beats done; done counts only while recent (10 s yes, 80 s no); a request, permission,
  // input or error means needs-you whatever the age.
  for (size_t i = 0; i < std::size(cases); i++)
    EXPECT_EQ(currentMoodAt(cases[i].sessions, cases[i].requests, now), cases[i].want) << "case " << i;
}

TEST(Attention, SessionsThatNeedTheUser) {
  const Time now = kNow;
  auto s = [&](Status st, int secondsAgo) { return updated(st, now - std::chrono::seconds(secondsAgo)); };
  // Done needs attention at 15 s but not at 40 s; input and error do at any age.
  EXPECT_TRUE(sessionsNeedAttention({s(stDone, 15)}, now));
  EXPECT_FALSE(sessionsNeedAttention({s(stDone, 40)}, now));
  EXPECT_TRUE(sessionsNeedAttention({s(stWorking, 1), s(stInput, 900)}, now));
  EXPECT_TRUE(sessionsNeedAttention({s(stError, 900)}, now));
  EXPECT_FALSE(sessionsNeedAttention({s(stWorking, 1), s(stReady, 1), s(stEnded, 1)}, now));
}
