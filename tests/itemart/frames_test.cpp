// Picture frames: rings, styles and effects kept in the border band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "itemart/fx.h"
#include "fixtures.h"

using namespace itemart;
using namespace itemfix;

TEST(Frame, RingsAndStyles) {
  auto simple = item("frame", "frame_simple");
  auto cells = renderFrameBase(simple, 21, 22, 0);
  size_t ring0 = std::count_if(cells.begin(), cells.end(), [&](const P& p) { return p.C == simple.palC(0); });
  EXPECT_EQ(ring0, 82u);
  EXPECT_EQ(cells.size(), 82u + 74u);

  auto neon = item("frame", "frame_neon");
  // Steps time by 0.01 until sin(5 t) first falls to -0.6 or below, so the neon frame is rendered
  // at a dim moment with 74 cells.
  double dim = 0;
  while (std::sin(5 * dim) > -0.6) dim += 0.01;
  EXPECT_EQ(renderFrameBase(neon, 21, 22, dim).size(), 74u);

  // The second ice frame differs in palette and time, yet the icicle cells in rows 2 to 4 must
  // match, so their shape depends on neither.
  auto ice = item("frame", "frame_ice"), ice2 = item("frame", "frame_ice", {}, {0x102030, 0x405060});
  auto icicles = [](const std::vector<P>& px) {
    std::set<std::pair<int64_t, int64_t>> s;
    for (const auto& p : px)
      if (p.Y >= 2 && p.Y <= 4 && p.X >= 2 && p.X < 19) s.insert({p.X, p.Y});
    return s;
  };
  EXPECT_EQ(icicles(renderFrameBase(ice, 21, 22, 0)), icicles(renderFrameBase(ice2, 21, 22, 7.3)));

  auto lights = item("frame", "frame_lights");
  auto l = renderFrameBase(lights, 21, 22, 0);
  // The lights are appended after the 82 cells of the first ring, so index 82 is the first light.
  ASSERT_GT(l.size(), 82u);
  EXPECT_EQ((std::pair{l[82].X, l[82].Y}), (std::pair<int64_t, int64_t>{1, 1}));

  // With an effect only particles in the border band are added.
  auto animated = item("frame", "frame_gold", {"snow", "orbit", "confetti_burst"});
  // Sixteen quarter-second frames over four seconds give each effect several phases.
  for (double t = 0; t < 4; t += 0.25) {
    auto px = RenderFrame(animated, 21, 22, t);
    for (const auto& p : px) EXPECT_FALSE(p.X >= 3 && p.X <= 17 && p.Y >= 3 && p.Y <= 18) << p.X << "," << p.Y;
  }
  // Zero width or zero height gives no pixels at all.
  EXPECT_TRUE(renderFrameBase(simple, 0, 22, 0).empty());
  EXPECT_TRUE(renderFrameBase(item("frame", "frame_sakura"), 22, 0, 0).empty());
}
