// The plan's usage limits: the "usage" task, the cached values and the two bars of the panel.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "bridge/state.h"


// One window of the plan usage.
struct limit {
  double Util = 0;    // percent as the endpoint gives it
  Time Resets{};      // Time{}: unknown
  bool Present = false;
};

std::string usageCachePath();
void loadUsageCache();
void saveUsageCache(const limit& five, const limit& week);
// why: a German text from the table (or an HTTP error), translated when shown; status: the
// server's status line put before it.
void setUsageErr(const std::string& why, const std::string& status = "");
// (stale, last error as shown, in the UI language)
std::pair<bool, std::string> usageIsStale();
// (five, week, have)
std::tuple<limit, limit, bool> getUsage();
// The task "usage". Never returns.
void usageLoop();
limit parseLimit(const nlohmann::json& raw);
// One poll. retried: this poll follows a renewal after a rejected token (no second renewal).
void pollUsage(bool retried = false);

// Tests: where the events 10 and 11 go (empty: posted to the message window), and a fresh start.
void setUsageEventSink(std::function<void(int code, int arg)> sink);
void resetUsageState();
