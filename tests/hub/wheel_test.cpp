// The lucky wheel on a held clock: the landing distance of a known case, a spin sent once to the
// fake game service, the landing by the clock alone (also after the 20 s stop and while the hub is
// away), replies that name no field, and the drawn wheel's pointer and jackpot colours.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "play/funapi.h"
#include "support/playenv.h"
#include "hub/wheel.h"
#include "hub/wheelseam.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/heldclock.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

class Wheel : public PlayEnv {
 protected:
  std::unique_ptr<testsupport::heldClock> clock;
  std::vector<std::pair<std::string, std::string>> wins;  // title, text
  bool visible = true;

  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    clock = std::make_unique<testsupport::heldClock>();
    resetWheel();
    setWheelSeams([this](const std::string& title, const std::string& text, const std::string&,
                         bool) { wins.push_back({title, text}); },
                  [this] { return visible; });
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("wheel"); }));
    setWheelSeams({}, {});
    resetWheel();
    clock.reset();
    PlayEnv::TearDown();
  }
  void step(std::chrono::milliseconds d) {
    clock->advance(d);
    wheelUpdate();
  }
  // A spin with one ready (the fake's reply to the last one stored a state without).
  void spin() {
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson(json{{"wheel", {{"ready", true}, {"spinsLeft", 1}}}});
    }
    spinWheel();
    ASSERT_EQ(luckyWheel.state, 1);
  }
};

TEST_F(Wheel, LandingDistanceOfTheKnownCase) {
  double d = wheelLandDistance(2, 8, 0);
  EXPECT_NEAR(d, 16.8861, 1e-4);
  EXPECT_NEAR(std::fmod(d, twoPi), 11 * std::numbers::pi / 8, 1e-9) << "the middle of field 2 under the pointer";
  for (double from : {0.0, 1.0, 5.5, 40.0}) {
    double dist = wheelLandDistance(5, 8, from);
    EXPECT_GE(dist, 15.247196345422463);
    EXPECT_LT(dist, 15.247196345422463 + twoPi);
  }
}

TEST_F(Wheel, ASpinTurnsUntilTheReplyAndLandsByTheClock) {
  spin();
  spinWheel();  // a second click while it turns sends nothing
  ASSERT_TRUE(testsupport::waitFor([this] { return !funIsBusy("wheel"); }));
  EXPECT_EQ(svc.calls("wheel").size(), 1u);
  step(1000ms);
  EXPECT_NEAR(luckyWheel.angle, 5.2 * std::numbers::pi * 0.2, 1e-9) << "one step counts at most 0.2 s";
  wheelReply(R"({"idx":2,"prize":{"kind":"coins","coins":10}})");
  EXPECT_EQ(luckyWheel.state, 2);
  step(1400ms);
  EXPECT_EQ(luckyWheel.state, 2) << "halfway through the landing";
  EXPECT_TRUE(wins.empty());
  step(1400ms);
  EXPECT_EQ(luckyWheel.state, 3);
  EXPECT_NEAR(luckyWheel.angle, 11 * std::numbers::pi / 8, 1e-9);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].first, "🎡 Gewonnen!");
  EXPECT_EQ(wins[0].second, "+10 Münzen");
}

TEST_F(Wheel, AReplyAfterTheTwentySecondStopStillLands) {
  spin();
  for (int i = 0; i < 21; i++) step(1000ms);
  EXPECT_EQ(luckyWheel.state, 0) << "stopped silently";
  double stoppedAt = luckyWheel.angle;
  step(5000ms);
  EXPECT_EQ(luckyWheel.angle, stoppedAt);
  wheelReply(R"({"idx":7,"prize":{"kind":"coins","coins":50,"jackpot":true}})");
  step(2800ms);
  EXPECT_EQ(luckyWheel.state, 3);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].first, "🎰 JACKPOT!");
}

TEST_F(Wheel, AWinWhileTheHubIsAwayShowsWhenItIsBack) {
  spin();
  wheelReply(R"({"idx":4,"prize":{"kind":"joker","jokers":2}})");
  visible = false;
  step(3000ms);
  EXPECT_EQ(luckyWheel.state, 3) << "the landing follows the clock, not the screen";
  EXPECT_TRUE(wins.empty());
  step(60000ms);
  EXPECT_TRUE(wins.empty());
  visible = true;
  step(80ms);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].second, "Ein Serien-Joker ❄️ (du hast jetzt 2)");
}

TEST_F(Wheel, RepliesThatNameNoFieldLandNowhere) {
  const char* bodies[] = {
      R"({"idx":-1,"prize":{"kind":"coins","coins":5}})",
      R"({"idx":"x","prize":{"kind":"coins","coins":5}})",
      R"({"idx":1.5,"prize":{"kind":"coins","coins":5}})",
      R"({"idx":-8.0,"prize":{"kind":"coins","coins":5}})",
      R"({"prize":{"kind":"coins","coins":5}})",
      R"({"idx":1,"prize":"x"})",
      R"(not json)",
  };
  for (const char* body : bodies) {
    resetWheel();
    spin();
    step(100ms);
    double at = luckyWheel.angle;
    wheelReply(body);
    EXPECT_EQ(luckyWheel.state, 0) << body;
    step(3000ms);
    EXPECT_EQ(luckyWheel.angle, at) << body;
    EXPECT_TRUE(wins.empty()) << body;
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("wheel"); }));
  }
}

// The service has stored the prize before it answers: a whole index past the wheel's fields still
// lands (on that index modulo the fields) and shows the prize the answer names.
TEST_F(Wheel, AnIndexPastTheFieldsLandsModuloTheFields) {
  ASSERT_EQ(wheelFields().size(), 8u);
  const struct {
    const char* idx;
    int field;
  } rows[] = {
      {"8", 0},
      {"10", 2},
      {"1000000000", 0},
      {"18446744073709551615", 7},  // 2^64 − 1 reads as unsigned
      {"3.0", 3},                   // whole, written as a decimal
      {"1e10", 0},
  };
  for (const auto& r : rows) {
    resetWheel();
    wins.clear();
    spin();
    wheelReply(std::string(R"({"idx":)") + r.idx + R"(,"prize":{"kind":"coins","coins":25}})");
    EXPECT_EQ(luckyWheel.state, 2) << r.idx;
    step(2800ms);
    double want = std::fmod(-(r.field + 0.5) * twoPi / 8 + 8 * twoPi, twoPi);
    EXPECT_NEAR(luckyWheel.angle, want, 1e-9) << r.idx;
    ASSERT_EQ(wins.size(), 1u) << r.idx;
    EXPECT_EQ(wins[0].second, "+25 Münzen") << r.idx;
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("wheel"); }));
  }
}

TEST_F(Wheel, PrizeLines) {
  struct row {
    const char* body;
    const char* text;
  } rows[] = {
      {R"({"idx":0,"prize":{"kind":"coins","coins":0}})", "Heute sind keine Münzen mehr drin – morgen wieder!"},
      {R"({"idx":0,"prize":{"kind":"coins","coins":7,"dup":true}})", "+7 Münzen (statt eines doppelten Items)"},
  };
  for (const auto& r : rows) {
    resetWheel();
    wins.clear();
    spin();
    wheelReply(r.body);
    step(2800ms);
    ASSERT_EQ(wins.size(), 1u) << r.body;
    EXPECT_EQ(wins[0].second, r.text);
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("wheel"); }));
  }
}

TEST_F(Wheel, TextsOfTheFields) {
  EXPECT_EQ(wheelPct(12.5), "12.5 %");
  EXPECT_EQ(wheelPct(10), "10 %");
  EXPECT_EQ(wheelPct(0), "0 %");
  catWheelField jack{7, "coins", 50, "", "", true, 0};
  EXPECT_EQ(wheelLabel(jack), "50★");
  EXPECT_EQ(wheelFieldText(jack), "50 Münzen – Jackpot!");
  EXPECT_EQ(wheelLabel({0, "joker"}), "❄");
  EXPECT_EQ(wheelFieldText({0, "joker"}), "Serien-Joker ❄️");
  EXPECT_EQ(wheelFields().size(), 8u) << "the default wheel without a catalogue";
}

TEST_F(Wheel, PointerAboveTheRimAndTheJackpotField) {
  testsupport::Canvas canvas(300, 300);
  canvas.clear(0);
  int cx = 150, cy = 160, r = 108, f = 4;
  drawWheel(canvas.dc, cx, cy, r);
  EXPECT_EQ(canvas.at(cx, cy - r - f / 2), COLORREF(0x3C3CDC)) << "the pointer's top row above the rim";
  // Field 7 of the default wheel at angle 0 spans 315° to 360°; its middle at 0.4 r is clear of the label.
  double th = 337.5 * std::numbers::pi / 180;
  int x = cx + int(std::sin(th) * r * 0.4), y = cy - int(std::cos(th) * r * 0.4);
  EXPECT_EQ(canvas.at(x, y), COLORREF(0x3CCDFF));
}

}  // namespace
