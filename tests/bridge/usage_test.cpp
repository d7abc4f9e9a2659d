#include <gtest/gtest.h>

#include "accountenv.h"
#include "base/config.h"
#include "base/i18n.h"
#include "app/msgwin.h"
#include "kit/accountrows.h"

using nlohmann::json;
using testsupport::readFile;
using testsupport::writeFile;

class Usage : public AccountEnv {
 protected:
  std::mutex mu;
  std::vector<std::pair<int, int>> events;

  void SetUp() override {
    AccountEnv::SetUp();
    writeCreds("acc-1", "ref-1", 0);
    setUsageEventSink([this](int code, int arg) {
      std::lock_guard<std::mutex> lk(mu);
      events.push_back({code, arg});
    });
    updateCfg([](Config* c) {
      c->usageWarn1 = 80;
      c->usageWarn2 = 95;
    });
  }
  void answer(const std::string& body, int status = 200) {
    api.update([&](fakes::FakeAnthropic::Script& s) {
      s.usageBody = body;
      s.usageStatus = status;
    });
  }
  void five(double pct) { answer(R"({"five_hour":{"utilization":)" + std::to_string(pct) + R"(,"resets_at":null}})"); }
  std::vector<std::pair<int, int>> taken() {
    std::lock_guard<std::mutex> lk(mu);
    auto e = events;
    events.clear();
    return e;
  }
};

TEST_F(Usage, ThresholdAndResetEvents) {
  using ev = std::vector<std::pair<int, int>>;
  struct {
    double from, to;
    ev expected;
  } cases[] = {
      {70, 96, {{msgUsageWarn, 95}}},
      {96, 99, {}},
      {70, 85, {{msgUsageWarn, 80}}},
      {79.9, 80, {{msgUsageWarn, 80}}},
      {80, 90, {}},
      {60, 3, {{msgUsageReset, 0}}},
      {40, 4.9, {{msgUsageReset, 0}}},
      {30, 0, {}},
      {39.9, 1, {}},
  };
  for (auto& c : cases) {
    resetUsageState();
    five(c.from);
    pollUsage();
    EXPECT_TRUE(taken().empty()) << "the first stored answer posts nothing";
    five(c.to);
    pollUsage();
    EXPECT_EQ(taken(), c.expected) << c.from << " -> " << c.to;
    pollUsage();  // the same value again: once only
    EXPECT_TRUE(taken().empty());
  }
}

TEST_F(Usage, AnswersShapeTheValues) {
  struct {
    const char* body;
    bool have, p5, p7;
    double u5, u7;
  } cases[] = {
      {R"({"five_hour":null,"seven_day":{"utilization":42.9,"resets_at":"2027-01-16T00:00:00Z"}})", true, true, true, 0,
       42.9},
      {R"({"seven_day":{"utilization":5}})", true, false, true, 0, 5},
      {R"({"five_hour":{"utilization":"x"}})", true, true, false, 0, 0},
      {R"({})", false, false, false, 0, 0},
  };
  for (auto& c : cases) {
    resetUsageState();
    answer(c.body);
    pollUsage();
    auto [f, w, have] = getUsage();
    EXPECT_EQ(have, c.have) << c.body;
    EXPECT_EQ(f.Present, c.p5) << c.body;
    EXPECT_EQ(w.Present, c.p7) << c.body;
    EXPECT_DOUBLE_EQ(f.Util, c.u5) << c.body;
    EXPECT_DOUBLE_EQ(w.Util, c.u7) << c.body;
  }
  // Known values survive a broken or empty answer; only the empty one marks them stale.
  resetUsageState();
  five(50);
  pollUsage();
  answer("<html>");
  pollUsage();
  EXPECT_EQ(usageIsStale(), std::make_pair(false, std::string()));
  answer("{}");
  pollUsage();
  EXPECT_EQ(usageIsStale(), std::make_pair(true, std::string("leere Antwort")));
  setUiLanguage("en");
  EXPECT_EQ(usageIsStale().second, "empty answer");
  setUiLanguage("de");
  answer("{}", 503);
  pollUsage();
  EXPECT_EQ(usageIsStale().second.substr(0, 3), "503");
  EXPECT_DOUBLE_EQ(std::get<0>(getUsage()).Util, 50);
}

// A token the endpoint rejects while Claude Code's file still calls it valid cannot be mended by a
// renewal: no poll every 2 s, the error says the sign-in needs renewing.
TEST_F(Usage, RejectedTokenIsNotRetriedInALoop) {
  writeCreds("stale-token", "ref-1", nowMs() + 3600 * 1000);
  pollUsage();
  EXPECT_EQ(api.server.count(), 1u);
  EXPECT_EQ(usageIsStale().second, "401 Unauthorized – kein gültiger Claude-Login (abgelaufen? Claude Code kurz öffnen)");
  setUiLanguage("en");  // as the Content page shows it in English
  EXPECT_EQ(usageIsStale().second, "401 Unauthorized – no valid Claude sign-in (expired? open Claude Code briefly)");
  setUiLanguage("de");

  // A renewal that brings a new token polls once more.
  writeCreds("stale-token", "ref-1", nowMs() - 1);
  pollUsage();  // expired: renewed first, then the poll succeeds
  EXPECT_EQ(usageIsStale().second, "");
  EXPECT_TRUE(std::get<2>(getUsage()));
}

TEST_F(Usage, CacheSurvivesARestartWithinEightDays) {
  limit f{42.5, at(1800003600), true}, w{7, Time{}, true};
  saveUsageCache(f, w);
  json j = json::parse(readFile(appdata.file("Orvisk\\usage.json")));
  EXPECT_EQ(j["R7"], "0001-01-01T00:00:00Z");
  EXPECT_EQ(j["R5"], "2027-01-15T09:00:00Z");
  EXPECT_EQ(j["At"], "2027-01-15T08:00:00Z");

  struct {
    std::chrono::seconds later;
    bool loads;
  } cases[] = {{std::chrono::seconds(0), true}, {std::chrono::seconds(691200), true},
               {std::chrono::seconds(691201), false}};
  Time written = now;
  for (auto& c : cases) {
    resetUsageState();
    now = written + c.later;
    loadUsageCache();
    auto [f2, w2, have] = getUsage();
    EXPECT_EQ(have, c.loads);
    if (!c.loads) continue;
    EXPECT_DOUBLE_EQ(f2.Util, 42.5);
    EXPECT_EQ(f2.Resets, f.Resets);
    EXPECT_TRUE(w2.Present);
    EXPECT_EQ(w2.Resets, Time{});
    EXPECT_TRUE(usageIsStale().first);
  }
}

TEST_F(Usage, ParseLimitAndResetText) {
  struct {
    const char* raw;
    bool present;
    double util;
    bool resetKnown;
  } cases[] = {
      {R"({"utilization":12.5,"resets_at":"2027-01-15T10:00:00.123+01:00"})", true, 12.5, true},
      {R"({"utilization":0,"resets_at":null})", true, 0, false},
      {R"({"utilization":1,"resets_at":"gestern"})", true, 1, false},
      {R"({"utilization":null})", false, 0, false},
      {R"(null)", false, 0, false},
      {R"([1])", false, 0, false},
  };
  for (auto& c : cases) {
    limit l = parseLimit(json::parse(c.raw));
    EXPECT_EQ(l.Present, c.present) << c.raw;
    EXPECT_DOUBLE_EQ(l.Util, c.util) << c.raw;
    EXPECT_EQ(l.Resets != Time{}, c.resetKnown) << c.raw;
  }
  // 10:00:00.123 at +01:00 is 09:00:00.123 UTC.
  EXPECT_EQ(parseLimit(json::parse(cases[0].raw)).Resets, fromUnixMillis((1800000000LL + 3600) * 1000 + 123));

  EXPECT_EQ(resetText(Time{}), "");
  std::string soon = resetText(now + std::chrono::hours(2));
  EXPECT_EQ(soon.substr(0, 6), "Reset ");
  EXPECT_EQ(soon.size(), 11u);  // "Reset hh:mm"
  std::string later = resetText(now + std::chrono::hours(50));
  EXPECT_EQ(later.size(), 14u);  // "Reset Mo hh:mm"
  static const char* days[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  bool known = false;
  for (auto* d : days) known |= later.substr(6, 3) == std::string(d) + " ";
  EXPECT_TRUE(known) << later;
}
