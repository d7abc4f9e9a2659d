// The lucky charm and the UFO saucer on made-up times and desktops: the day plan, the schedule,
// the flight paths, the catch replies and the saucer's crossing.
#include "pet/toyrules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/i18n.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// luckyPlanFor caps the day's draw r at perDay only when perDay is positive. For example, perDay 2
// with a draw of 4 gives 2. A perDay of 0 or -1 leaves the draw as it is.
TEST(Lucky, DayPlanWithPerDay) {
  const struct {
    int64_t perDay, r, plan;
  } cases[] = {
      {2, 1, 1}, {2, 2, 2}, {2, 4, 2},  // perDay 2: one or two flights
      {0, 4, 4}, {0, 1, 1},             // no bound: one to four
      {5, 3, 3},                        // a bound above the draw changes nothing
      {-1, 3, 3},
  };
  for (auto& tc : cases) EXPECT_EQ(luckyPlanFor(tc.perDay, tc.r), tc.plan) << tc.perDay << " " << tc.r;
}

TEST(Lucky, EventsOfTheCatalogueAndThePlayState) {
  const struct {
    const char* json;
    bool present;
    int64_t perDay;
    std::vector<std::string> kinds;
  } cases[] = {
      {R"({"events":{"perDay":2,"kinds":["clover","star"]}})", true, 2, {"clover", "star"}},
      {R"({"events":{"kinds":["star",5,"butterfly"]}})", true, 0, {"star", "butterfly"}},
      {R"({"events":{}})", true, 0, {}},
      {R"({"events":[]})", false, 0, {}},
      {R"({"items":[]})", false, 0, {}},
      {R"("text")", false, 0, {}},
  };
  // Only an "events" object counts as present. An array, a missing key or a non-object document
  // gives present false. perDay defaults to 0, and kinds that are not strings (the 5) are skipped
  // rather than failing the parse.
  for (auto& tc : cases) {
    luckyEvents e = luckyEventsOf(json::parse(tc.json));
    EXPECT_EQ(e.present, tc.present) << tc.json;
    EXPECT_EQ(e.perDay, tc.perDay) << tc.json;
    EXPECT_EQ(e.kinds, tc.kinds) << tc.json;
  }
  // luckyCaughtOf reads caught and max from inside "events" as a pair. It gives 0, 0 when that
  // object is missing, even if other play-state fields exist.
  EXPECT_EQ(luckyCaughtOf(json::parse(R"({"level":3,"events":{"caught":4,"max":5}})")), std::make_pair(4LL, 5LL));
  EXPECT_EQ(luckyCaughtOf(json::parse(R"({"level":3})")), std::make_pair(0LL, 0LL));
}

TEST(Lucky, ScheduleDecision) {
  const struct {
    const char* why;
    void (*change)(luckyFacts&);
    luckyChoice want;
  } cases[] = {
      {"all clear", [](luckyFacts&) {}, luckyChoice::start},
      {"game off", [](luckyFacts& f) { f.gameOn = false; }, luckyChoice::wait5},
      {"random events off", [](luckyFacts& f) { f.randomEvents = false; }, luckyChoice::wait5},
      {"power save", [](luckyFacts& f) { f.powerSave = true; }, luckyChoice::wait5},
      {"no play state", [](luckyFacts& f) { f.playState = false; }, luckyChoice::wait5},
      {"no catalogue", [](luckyFacts& f) { f.catalog = false; }, luckyChoice::wait5},
      {"no kinds", [](luckyFacts& f) { f.kinds = 0; }, luckyChoice::wait5},
      {"plan done", [](luckyFacts& f) { f.shown = 3; }, luckyChoice::capped30},
      {"cap reached", [](luckyFacts& f) { f.caught = 5, f.max = 5; }, luckyChoice::capped30},
      {"no cap", [](luckyFacts& f) { f.caught = 5, f.max = 0; }, luckyChoice::start},
      {"plan done wins over a busy user", [](luckyFacts& f) { f.shown = 3, f.menuOpen = true; }, luckyChoice::capped30},
      {"away 91 s", [](luckyFacts& f) { f.idle = 91s; }, luckyChoice::postpone},
      {"away 90 s", [](luckyFacts& f) { f.idle = 90s; }, luckyChoice::start},
      {"menu open", [](luckyFacts& f) { f.menuOpen = true; }, luckyChoice::postpone},
      {"panel dragged", [](luckyFacts& f) { f.panelDragged = true; }, luckyChoice::postpone},
      {"held", [](luckyFacts& f) { f.held = true; }, luckyChoice::postpone},
      {"flying", [](luckyFacts& f) { f.flying = true; }, luckyChoice::postpone},
      {"full screen in front", [](luckyFacts& f) { f.fullscreen = true; }, luckyChoice::postpone},
      {"an adventure", [](luckyFacts& f) { f.adventure = true; }, luckyChoice::postpone},
      {"a guest visits", [](luckyFacts& f) { f.guestVisiting = true; }, luckyChoice::postpone},
  };
  // Every case starts from plan 3 with one flight shown, which alone gives start, and changes one
  // or two facts. So each row isolates the fact that turns the decision. The "plan done" row with
  // the menu open shows capped30 is chosen before any postpone reason. The idle rows show that
  // exactly 90 s still starts and only more than that postpones.
  for (auto& tc : cases) {
    luckyFacts f;
    f.plan = 3;
    f.shown = 1;
    tc.change(f);
    EXPECT_EQ(luckyDecide(f), tc.want) << tc.why;
  }
}

TEST(Lucky, FlightPaths) {
  luckyPath p;
  p.left = 0, p.top = 0, p.right = 1000, p.bottom = 800, p.s = 44;
  const struct {
    const char* kind;
    double t, dur;
    bool fromLeft;
    int x, y;
  } cases[] = {
      {"star", 0, 6, true, -44, 100},        // enters left of the edge
      {"star", 3, 6, true, 500, 160},        // a straight falling line
      {"star", 6, 6, true, 1044, 220},       // gone past the right edge
      {"clover", 0, 10, false, 1000, 100},   // from the right it enters at the right edge
      {"clover", 10, 10, false, -88, int(160 + 30 * std::sin(14.0))},
      {"butterfly", 1, 10, true, 64, int(100 + 40 * std::sin(2.2) + 6 * std::sin(7.0))},
  };
  // Star x runs linearly from left minus s (-44) to right plus s (1044) over dur, with y rising 20
  // per second from 100. A clover from the right starts at the right edge and ends at left minus
  // 2s (-88).
  for (auto& tc : cases) {
    int x = 0, y = 0;
    luckyPosAt(tc.kind, tc.t, tc.dur, tc.fromLeft, 100, p, x, y);
    EXPECT_EQ(x, tc.x) << tc.kind << " " << tc.t;
    EXPECT_EQ(y, tc.y) << tc.kind << " " << tc.t;
  }
}

TEST(Lucky, CatchReplies) {
  setUiLanguage("de");
  const struct {
    std::string body, itemName, text;
  } cases[] = {
      {R"({"coins":12,"caught":2,"max":5})", "", "Gefangen! +12 🪙"},
      {R"({"gold":true,"coins":40})", "", "Ein goldener Glücksbringer! ✨ +40 🪙"},
      {R"({"item":"head:clover","coins":5})", "Kleeblatt", "Gefangen! Neu: Kleeblatt"},
      {R"({"capped":true})", "", "Gefangen! (für heute genug Münzen)"},
      {R"({"coins":3,"capped":true})", "", "Gefangen! +3 🪙"},
      {R"({})", "", "Gefangen!"},
      {"not json", "", "Gefangen!"},
      {R"({"coins":"12","gold":1})", "", "Gefangen!"},  // wrong types count as nothing
  };
  // German must be set first because every expected reply is German. Unparseable bodies and
  // wrongly typed fields fall back to the bare "Gefangen!". Coins take precedence over the capped
  // note, as the coins 3 with capped row shows.
  for (auto& tc : cases) EXPECT_EQ(luckyCatchText(parseLuckyCatch(tc.body), tc.itemName), tc.text) << tc.body;
  luckyCatch c = parseLuckyCatch(R"({"gold":true,"item":"neck:x","caught":2,"max":5,"capped":true})");
  EXPECT_TRUE(c.gold);
  EXPECT_TRUE(c.capped);
  EXPECT_EQ(c.item, "neck:x");
  EXPECT_EQ(c.caught, 2);
  EXPECT_EQ(c.max, 5);
  const struct {
    const char* kind;
    const char* icon;
  } icons[] = {{"star", "⭐"}, {"clover", "🍀"}, {"butterfly", "🦋"}, {"comet", "🦋"}};
  // An unknown kind such as "comet" gets the butterfly icon rather than an empty string.
  for (auto& tc : icons) EXPECT_EQ(luckyIcon(tc.kind), tc.icon) << tc.kind;
}

TEST(UfoFlight, CrossingTimeAndDirection) {
  const struct {
    int span;
    double scale, secs;
  } crossings[] = {
      {1920, 1.0, 4.8},  // one monitor
      {3840, 1.0, 9.6},  // two side by side
      {1200, 1.0, 4.0},  // narrower than 1600 px: 4 s
      {3840, 2.0, 4.8},
  };
  // The rows match span divided by 400 px times scale, with a 4 s floor. For example, 3840 / (400
  // × 2) = 4.8 s and 1200 / 400 = 3 s, raised to 4 s.
  for (auto& tc : crossings) EXPECT_DOUBLE_EQ(ufoCrossingSecs(tc.span, tc.scale), tc.secs) << tc.span;
  const struct {
    double o, dir;
    int x;
    double facing;
  } cases[] = {
      {0, 1, 0, 1},    {2.4, 1, 770, 1},   {4.8, 1, 1540, 1}, {7.2, 1, 770, -1}, {9.6, 1, 0, 1},
      {0, -1, 1540, -1}, {4.8, -1, 0, -1}, {7.2, -1, 770, 1},  // unset flag: from the right, mirrored
  };
  for (auto& tc : cases) {
    int x = 0;
    double facing = 0;
    // Left 0, width 1920 and saucer width 380 make the track 0 to 1540. The saucer goes out in 4.8
    // s and back in the next 4.8 s, flipping facing, so the cycle repeats every 9.6 s. A negative
    // dir starts the same cycle at the right end.
    ufoFlyX(tc.o, 0, 1920, 380, tc.dir, 1.0, x, facing);
    EXPECT_EQ(x, tc.x) << tc.o << " " << tc.dir;
    EXPECT_EQ(facing, tc.facing) << tc.o << " " << tc.dir;
  }
  int x = 0;
  double facing = 0;
  // x is measured from the given left edge, so a desktop reaching left of the primary monitor
  // starts at negative coordinates.
  ufoFlyX(0, -1920, 3840, 380, 1, 1.0, x, facing);
  EXPECT_EQ(x, -1920);  // the union of two monitors starts left of the primary
}

TEST(UfoFlight, StandsStillWhileSpeaking) {
  steadyTime t = steadyTime{} + 100h;
  ufoFlightClock c;
  c.begin(t);
  const struct {
    std::chrono::milliseconds at;
    bool speaking;
    double flown;
  } frames[] = {
      {2s, false, 2.0}, {3s, true, 3.0},   // a line begins
      {5s, true, 3.0},                     // hangs still
      {6s, false, 3.0},                    // goes on exactly where it stopped
      {7s, false, 4.0},
  };
  // at returns seconds flown. The 3 s frame that starts speaking still counts the time up to it,
  // and the following frames hold 3.0 until speaking stops. Because the silent 3 s are subtracted,
  // 7 s of clock time gives 4.0.
  for (auto& f : frames) EXPECT_DOUBLE_EQ(c.at(t + f.at, f.speaking), f.flown) << f.at.count();
}

}  // namespace
