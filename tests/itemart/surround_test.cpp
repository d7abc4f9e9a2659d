// Surround particles: order, empty boxes, shapes, sorting by the body rows, echoes and bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "itemart/color.h"
#include "itemart/fx.h"
#include "fixtures.h"

using namespace itemart;
using namespace itemfix;

TEST(Surround, OrbitAtTheStart) {
  auto it = fxItem({"orbit"});
  std::vector<P> back, front;
  surroundFX(it, back, front, bodyBox, nullptr, {}, at(0));
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back[0], (P{18, 5, Dark(it.palC(0), 0.15)}));

  // Twice listed, twice drawn; the caller's pixels stay first; the same input gives the same output.
  auto twice = fxItem({"orbit", "orbit"});
  std::vector<P> b2, f2 = {{0, 0, 1}};
  surroundFX(twice, b2, f2, bodyBox, nullptr, {}, at(0));
  EXPECT_EQ(b2.size(), 2 * back.size());
  EXPECT_EQ(f2.size(), 1 + 2 * front.size());
  EXPECT_EQ(f2[0], (P{0, 0, 1}));
  std::vector<P> b3, f3 = {{0, 0, 1}};
  surroundFX(twice, b3, f3, bodyBox, nullptr, {}, at(0));
  EXPECT_EQ(b2, b3);
  EXPECT_EQ(f2, f3);
}

TEST(Surround, NothingToDraw) {
  const struct {
    const char* why;
    std::vector<std::string> anim;
    fxBox box;
  } cases[] = {
      {"no surround name", {"color_cycle", "rainbow"}, bodyBox},
      {"a box of no width", {"rain", "bubbles", "starfield"}, {3, 3, 2, 10}},
      {"a box of no height", {"aurora_borealis", "snow"}, {0, 5, 10, 4}},
  };
  for (const auto& c : cases) {
    std::vector<P> back = {{1, 1, 1}}, front;
    surroundFX(fxItem(c.anim), back, front, c.box, nullptr, {}, at(1.3));
    EXPECT_EQ(back.size(), 1u) << c.why;
    EXPECT_TRUE(front.empty()) << c.why;
  }
}

TEST(Surround, ShapesOfTheRadiatingEffects) {
  std::vector<P> back, front;
  surroundFX(fxItem({"jewel_beams"}), back, front, bodyBox, nullptr, {}, at(0));
  EXPECT_EQ(back.size(), 24u) << "six beams of four cells (outer parts dashed)";
  back.clear();
  surroundFX(fxItem({"aurora_borealis"}), back, front, bodyBox, nullptr, {}, at(0.7));
  std::set<int64_t> cols;
  for (const auto& p : back) cols.insert(p.X);
  EXPECT_EQ(*cols.begin(), -5);
  EXPECT_EQ(*cols.rbegin(), 19);
  back.clear();
  // p just above 0.75 leaves out every odd point.
  double t = (0.76 - 0.5) / 0.55;  // ring 1 at p = 0.76, ring 0 at 0.26
  surroundFX(fxItem({"pulse_ring"}), back, front, bodyBox, nullptr, {}, at(t));
  size_t ring0 = size_t(5 * (3 + 11 * 0.26)), ring1 = size_t(5 * (3 + 11 * 0.76));
  EXPECT_EQ(back.size(), ring0 + (ring1 + 1) / 2);
  EXPECT_TRUE(front.empty());
}

TEST(Surround, PutSortsByTheRows) {
  // A butterfly over the body goes behind it; only '.' is empty, so a blank byte counts as solid.
  std::vector<std::string> solid(20, std::string(40, ' '));
  std::vector<std::string> empty(20, std::string(40, '.'));
  auto it = fxItem({"butterflies", "snow"});
  fxBox box{5, 8, 19, 19};
  std::vector<P> b1, f1, b2, f2;
  surroundFX(it, b1, f1, box, &solid, {}, at(0.4));
  surroundFX(it, b2, f2, box, &empty, {}, at(0.4));
  EXPECT_TRUE(f1.empty() || std::all_of(f1.begin(), f1.end(), [](const P& p) {
                return p.X < 0 || p.Y < 0 || p.X >= 40 || p.Y >= 20;
              }));
  EXPECT_TRUE(b2.empty());
  EXPECT_EQ(b1.size() + f1.size(), f2.size());
}

TEST(Surround, SilhouetteEchoes) {
  const std::vector<std::string> rows = {"###", "###", "###"};
  auto ghost = fxItem({"ghost_trail"});
  std::vector<P> back, front;
  surroundFX(ghost, back, front, bodyBox, &rows, {}, at(1, true, true));
  // dx = 6 dithered: the four corners; dx = 3: the eight edge cells, the centre left out.
  std::vector<std::pair<int64_t, int64_t>> want = {{6, 0}, {8, 0}, {6, 2}, {8, 2}, {3, 0}, {4, 0}, {5, 0},
                                                   {3, 1}, {5, 1}, {3, 2}, {4, 2}, {5, 2}};
  EXPECT_EQ(cells(back), want);
  back.clear();
  surroundFX(ghost, back, front, bodyBox, &rows, {}, at(0));
  EXPECT_TRUE(back.empty()) << "idle at t = 0 the copy is at n = 0";

  // The clone draws its eyes at row 5 even where the copy has no cell.
  back.clear();
  surroundFX(fxItem({"shadow_clone"}), back, front, bodyBox, &rows, {}, at(0));
  ASSERT_EQ(back.size(), 2 * (9 + 2u));
  EXPECT_EQ(back[9].Y, 5);
  EXPECT_EQ(back[9].X, -3 + 4);
  // Without rows the own pixels are copied, with no eyes.
  back.clear();
  std::vector<P> own = {{1, 1, 5}};
  surroundFX(fxItem({"shadow_clone"}), back, front, bodyBox, nullptr, own, at(0));
  EXPECT_EQ(cells(back), (std::vector<std::pair<int64_t, int64_t>>{{-2, 1}, {4, 1}}));
}

TEST(Surround, ConfettiFollowsTheBurst) {
  auto it = fxItem({"confetti_burst"});
  const struct {
    double t, burst;
    bool draws;
  } cases[] = {{5, 99, false}, {5, 1.6, true}, {5, 1.61, false}, {4.0, 0, true}, {2.0, 0, false}};
  for (const auto& c : cases) {
    std::vector<P> back, front;
    surroundFX(it, back, front, bodyBox, nullptr, {}, at(c.t, false, false, c.burst));
    EXPECT_EQ(!front.empty(), c.draws) << c.t << " " << c.burst;
    EXPECT_TRUE(back.empty());
  }
  std::vector<P> back, front;
  surroundFX(it, back, front, bodyBox, nullptr, {}, at(0.3, false, false, 0.001));
  ASSERT_GE(front.size(), 16u);
  for (const auto& p : front) EXPECT_TRUE((p.X == 7 || p.X == 8) && p.Y == 1) << p.X << "," << p.Y;
}

TEST(Surround, WeatherOfEqualNameLengthSharesColumns) {
  auto rain = fxItem({"rain"}), snow = fxItem({"snow"});
  std::vector<P> rb, rf, sb, sf;
  surroundFX(rain, rb, rf, bodyBox, nullptr, {}, at(0));
  surroundFX(snow, sb, sf, bodyBox, nullptr, {}, at(0));
  EXPECT_TRUE(rb.empty() && sb.empty()) << "with no rows everything is in front";
  EXPECT_EQ(rf.size(), 2 * 14 + 9 * 2u);
  // At t = 0 the rain drop of particle i is at the snow flake's base column (x - 4, sway aside).
  std::set<int64_t> rainCols, snowCols;
  for (size_t i = 28; i < rf.size(); i += 2) rainCols.insert(rf[i].X);
  for (const auto& p : sf) snowCols.insert(p.X);
  for (auto x : rainCols) EXPECT_TRUE(snowCols.count(x) || snowCols.count(x - 1) || snowCols.count(x + 1)) << x;
}
