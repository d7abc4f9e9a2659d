// The text side of the configuration, without files: it also runs in the host build under the
// address and undefined-behaviour sanitizers, where an overflow anywhere stops the run.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include <nlohmann/json.hpp>

#include "base/config.h"

using nlohmann::json;

namespace {

// Every key set to the number; the keys that are no number keep their defaults.
Config allKeysAt(int64_t n) {
  json file = json::object();
  for (const std::string& k : configKeys()) file[k] = n;
  Config c = defaultConfig();
  EXPECT_TRUE(decodeConfig(file.dump(), c));
  applyLoadRules(c);
  return c;
}

// Every number has bounds: the largest and the smallest value a file can hold land inside them.
TEST(ConfigText, EveryNumberIsBounded) {
  for (int64_t extreme : {INT64_MAX, INT64_MIN, int64_t(INT32_MIN), int64_t(INT32_MAX)}) {
    json back = json::parse(configJSON(allKeysAt(extreme), false));
    for (auto& [k, value] : back.items()) {
      // Records carried whole, and an identity of the wrong type, are kept as found.
      if (!value.is_number_integer() || k == "acct" || k == "playState" || k == "rewardsWaiting" || k == "acctMe")
        continue;
      auto b = configKeyBounds(k);
      ASSERT_TRUE(b) << k << " has no bounds";
      EXPECT_GE(value.get<int64_t>(), b->first) << k;
      EXPECT_LE(value.get<int64_t>(), b->second) << k;
    }
  }
}

// What the program makes of the numbers as durations and times: with the sanitizers any overflow
// here ends the run.
TEST(ConfigText, DurationsOfExtremeValuesFitTheClock) {
  using namespace std::chrono;
  for (int64_t extreme : {INT64_MAX, INT64_MIN}) {
    Config c = allKeysAt(extreme);
    nanoseconds longest{0};
    for (int64_t m : {c.breakMinutes, c.remindMinutes, c.remindRepeatMinutes, c.walkMinutes})
      longest = std::max(longest, nanoseconds(minutes(m)));
    for (int64_t s : {c.cloudPollSeconds, c.permissionTimeoutSeconds, c.usagePollSeconds, c.teamPollSeconds})
      longest = std::max(longest, nanoseconds(seconds(s)));
    for (int64_t ms : {c.teamPollMs, c.netSlowMs}) longest = std::max(longest, nanoseconds(milliseconds(ms)));
    EXPECT_LE(longest, nanoseconds(hours(24))) << extreme;
    // Unix seconds of the needs and the last question, against a clock of today.
    const int64_t now = 1'800'000'000;
    EXPECT_LE(nanoseconds(seconds(now - c.needsAt)).count(), nanoseconds(seconds(now)).count());
    EXPECT_LE(nanoseconds(seconds(now - c.feedbackAt)).count(), nanoseconds(seconds(now)).count());
    // Screen places stay far inside what a window position can add up to.
    EXPECT_LT(std::abs(int64_t(c.mediaX)) + c.mediaWidth + c.marginX + c.width, int64_t(INT32_MAX) / 2);
    EXPECT_LT(c.maxSessions * 200, int64_t(INT32_MAX) / 2);
  }
}

}  // namespace
