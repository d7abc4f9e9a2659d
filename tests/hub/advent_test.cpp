// The advent calendar: the date rule with and without the service's day, the grid's columns and
// door order, and a door's claim against the fake game service: sent once however often it is
// clicked, and a refused door closed again with the service's text.
#include <gtest/gtest.h>

#include "support/playenv.h"
#include "hub/advent.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/heldclock.h"

using nlohmann::json;

namespace {

constexpr int64_t dec1 = 1796126400, dec16 = 1797422400, dec28 = 1798459200, jan1 = 1798804800;

class Advent : public PlayEnv {
 protected:
  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    resetAdvent();
    nowSec = dec16;
  }
  void TearDown() override {
    playReports().opDone = nullptr;
    resetAdvent();
    PlayEnv::TearDown();
  }
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  // One pass of the door grid at that content width into the canvas.
  std::vector<hitRegion> grid(testsupport::Canvas& canvas, int w) {
    panelCtx ctx;
    ctx.clientW = w + 20;
    ctx.clientH = 1200;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = w;
    worldAdvent(p, getCfg());
    return ctx.hitRegions;
  }
  // The door's region of a grid at content width 600 (six columns).
  static int position(int door) {
    for (int i = 0; i < 24; i++)
      if (adventDoorOrder[i] == door) return i;
    return -1;
  }
};

TEST_F(Advent, TheDateRule) {
  struct row {
    const char* why;
    int64_t when;
    json state;
    int today;
    bool visible;
  } rows[] = {
      {"1 December", dec1, json(), 1, true},
      {"28 December: every door until New Year's Eve", dec28, json(), 24, true},
      {"1 January 2027", jan1, json(), 0, false},
      {"the service's day after December", jan1, {{"advent", {{"today", 3}}}}, 3, true},
      {"the service's 0 in December", dec16, {{"advent", {{"today", 0}}}}, 0, true},
      {"a service day of the wrong type is no door", dec16, {{"advent", {{"today", "x"}}}}, 0, true},
      {"December of another year", dec16 - 365 * 86400, json(), 0, false},
  };
  for (const auto& r : rows) {
    nowSec = r.when;
    setState(r.state);
    EXPECT_EQ(adventToday(), r.today) << r.why;
    EXPECT_EQ(adventVisible(), r.visible) << r.why;
  }
}

TEST_F(Advent, ColumnsByWidthAndDoorsInTheirOrder) {
  // The width inside the card, 18 in from either side.
  struct row {
    int w, cols;
  } rows[] = {{519, 4}, {520, 6}};
  for (const auto& r : rows) {
    testsupport::Canvas canvas(r.w + 56, 1200);
    std::vector<hitRegion> regions = grid(canvas, r.w + 36);
    ASSERT_EQ(regions.size(), 24u);
    EXPECT_EQ(regions[r.cols - 1].rc.top, regions[0].rc.top) << r.w << ": the first row is full";
    EXPECT_GT(regions[r.cols].rc.top, regions[0].rc.top) << r.w << ": then the next row starts";
  }
  EXPECT_EQ(std::vector<int>(adventDoorOrder.begin(), adventDoorOrder.begin() + 6),
            (std::vector<int>{7, 15, 1, 22, 10, 18}));
}

TEST_F(Advent, ADoorClickedTwiceSendsOneClaim) {
  testsupport::Canvas canvas(620, 1200);
  std::vector<hitRegion> regions = grid(canvas, 600);
  std::atomic<bool> release{false};
  svc.during("claim", [&] { testsupport::waitFor([&] { return release.load(); }); });
  const RECT& door = regions[position(16)].rc;
  regions[position(16)].click(door.left + 5, door.top + 5);
  regions[position(16)].click(door.left + 5, door.top + 5);
  release = true;
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  std::vector<fakes::FakePlay::Call> calls = svc.calls("claim");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].body.value("what", ""), "advent:16");
  EXPECT_EQ(adventAnimDoor(), 16);
}

TEST_F(Advent, ARefusedDoorClosesAgainWithTheServicesText) {
  std::mutex mu;
  std::optional<playOutcome> got;
  playReports().opDone = [&](const playOutcome& o) {
    std::lock_guard lk(mu);
    got = o;
  };
  svc.queue("claim", fakes::FakeReply::json(409, R"({"error":"Diese Tür ist schon offen."})"));
  openAdventDoor(16, "Advent");
  ASSERT_TRUE(testsupport::waitFor([&] {
    std::lock_guard lk(mu);
    return got.has_value();
  }));
  EXPECT_EQ(got->result, playOutcome::failed);
  EXPECT_EQ(got->text, "Diese Tür ist schon offen.");
  EXPECT_EQ(got->what, "advent:16");
  // What the window does with the outcome on its GUI thread.
  adventClaimDone(*got);
  EXPECT_EQ(adventAnimDoor(), 0);
  EXPECT_FALSE(adventAnimAt());

  // The door stands closed: its leaf covers the middle, not the empty box.
  testsupport::Canvas canvas(620, 1200);
  std::vector<hitRegion> regions = grid(canvas, 600);
  const RECT& r = regions[position(16)].rc;
  EXPECT_EQ(canvas.at(r.left + 20, (r.top + r.bottom) / 2), COLORREF(0x949628));

  // And may be tried again.
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  openAdventDoor(16, "Advent");
  ASSERT_TRUE(testsupport::waitFor([&] { return svc.calls("claim").size() == 2; }));
}

// A claim whose task ends without a report (here the report itself throws) leaves the door free:
// the next click sends the claim again instead of nothing until a restart.
TEST_F(Advent, AClaimThatEndsWithoutAReportLeavesTheDoorFree) {
  playReports().opDone = [](const playOutcome&) { throw std::runtime_error("report lost"); };
  openAdventDoor(16, "Advent");
  ASSERT_TRUE(testsupport::waitFor([&] { return svc.calls("claim").size() == 1; }));
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  playReports().opDone = nullptr;
  openAdventDoor(16, "Advent");
  ASSERT_TRUE(testsupport::waitFor([&] { return svc.calls("claim").size() == 2; }));
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
}

TEST_F(Advent, AnOpeningDoorShowsItsBoxAfterTheLeafIsGone) {
  testsupport::heldClock held;
  openAdventDoor(16, "Advent");
  held.advance(std::chrono::milliseconds(800));
  testsupport::Canvas canvas(620, 1200);
  std::vector<hitRegion> regions = grid(canvas, 600);
  const RECT& r = regions[position(16)].rc;
  EXPECT_EQ(canvas.at(r.left + 20, (r.top + r.bottom) / 2), COLORREF(0x2D321E)) << "no leaf after 0.7 s";
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
}

}  // namespace
