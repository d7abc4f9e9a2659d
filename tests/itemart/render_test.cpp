// Render environment and the shared pixel helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/render.h"

using namespace itemart;

namespace {

// Builds a bare item with only a fixed ID and the given palette set, so each helper test controls
// exactly which colours can be drawn.
Item withPalette(std::vector<uint32_t> pal) {
  Item it;
  it.ID = "head:test";
  it.pal = std::move(pal);
  return it;
}

// Formats pixels as "(x,y #colour)" for failure messages; the coordinates are cast to long long so
// a single format string fits int64_t on every platform.
std::string show(const std::vector<P>& px) {
  std::string s;
  char buf[64];
  for (const auto& p : px) {
    std::snprintf(buf, sizeof buf, "(%lld,%lld #%06X) ", (long long)p.X, (long long)p.Y, p.C);
    s += buf;
  }
  return s;
}

}  // namespace

// rows() falls back to the "pemmi" body template only when Body is null; a non-null body is used
// as given, even when it is empty.
TEST(Env, RowsFallBackOnlyWhenAbsent) {
  Env none;
  EXPECT_EQ(none.rows(), bodyTpls().at("pemmi"));
  EXPECT_EQ(none.rows().size(), 12u);
  EXPECT_EQ(none.rows()[6], "#pp#########pp#");

  std::vector<std::string> empty;
  Env e;
  e.Body = &empty;
  // An empty but present body is not swapped for the default.
  EXPECT_TRUE(e.rows().empty());

  std::vector<std::string> own = {"#", "##"};
  e.Body = &own;
  // Comparing addresses shows that rows() hands back the caller's own vector by reference.
  EXPECT_EQ(&e.rows(), &own);
}

// Each named body template is a 12 by 15 grid with the "pp" pair somewhere in row 6.
TEST(Env, BodyTablesHaveTheirShape) {
  for (const char* key : {"pemmi", "classic"}) {
    SCOPED_TRACE(key);
    const auto& rows = bodyTpls().at(key);
    ASSERT_EQ(rows.size(), 12u);
    for (const auto& r : rows) EXPECT_EQ(r.size(), 15u) << r;
    EXPECT_NE(rows[6].find("pp"), std::string::npos);
  }
}

// The numbers fit inclusive corner bounds. bodyBox spans columns 0 to 14 and rows 0 to 11, giving
// cx 7, cy 5.5, w 15 and h 12. For {-3, 2, 4, 2}, cx is (-3 + 4) / 2 = 0.5 and w is 4 - (-3) + 1 =
// 8.
TEST(Box, BodyBox) {
  EXPECT_EQ(bodyBox.cx(), 7.0);
  EXPECT_EQ(bodyBox.cy(), 5.5);
  EXPECT_EQ(bodyBox.w(), 15);
  EXPECT_EQ(bodyBox.h(), 12);
  fxBox b{-3, 2, 4, 2};
  EXPECT_EQ(b.cx(), 0.5);
  EXPECT_EQ(b.w(), 8);
  EXPECT_EQ(b.h(), 1);
}

TEST(Helpers, FracAndSmoothPulse) {
  // frac keeps the part above the floor, so negative inputs wrap upward: -0.25 gives 0.75, and
  // whole numbers, negative ones included, give 0.
  static const struct {
    double v, want;
  } fr[] = {{-0.25, 0.75}, {1.5, 0.5}, {3, 0}, {-2, 0}};
  for (const auto& c : fr) EXPECT_DOUBLE_EQ(frac(c.v), c.want) << c.v;

  // smoothPulse is zero up to e, then one sine hump over the rest of the cycle. For f = 0.775 and
  // e = 0.55, (0.775 - 0.55) / 0.45 = 0.5 gives sin(π/2) = 1. With e = 0 the hump spans the whole
  // cycle.
  static const struct {
    double f, e, want;
  } sp[] = {
      {0.3, 0.55, 0},
      {0.55, 0.55, 0},
      {0.775, 0.55, 1},  // the top of the hump, halfway through the rest of the cycle
      {0.5, 0, 1},
      {0.25, 0, std::sin(std::numbers::pi / 4)},
  };
  for (const auto& c : sp) EXPECT_NEAR(smoothPulse(c.f, c.e), c.want, 1e-12) << c.f << " " << c.e;
  // 1 - e is taken in double precision: 1 - 0.55 is 0.44999999999999996, not 0.45.
  EXPECT_EQ(smoothPulse(0.9, 0.55), std::sin(std::numbers::pi * (0.9 - 0.55) / 0.44999999999999996));
}

// A cell is solid when it lies inside its own row and is not '.', so a space counts. Rows may
// differ in length, and an empty row is never solid.
TEST(Helpers, SolidAt) {
  const std::vector<std::string> rows = {"#.", "# #", ""};
  static const struct {
    int64_t x, y;
    bool want;
  } cases[] = {
      {0, 0, true}, {1, 0, false}, {1, 1, true} /* a blank counts */, {2, 1, true}, {2, 0, false},
      {-1, 0, false}, {0, -1, false}, {0, 2, false}, {0, 3, false}, {3, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(solidAt(rows, c.x, c.y), c.want) << c.x << "," << c.y;
  // With no rows at all, every point gives false.
  EXPECT_FALSE(solidAt({}, 0, 0));
}

// '#' draws the base colour, '+' a lightened one and '-' a darkened one, while '.' and other
// characters such as 'x' draw nothing. Empty rows still move down a line, so the second call's
// last '#' lands at y = 7.
TEST(Helpers, Shape) {
  const uint32_t c = 0x406080;
  EXPECT_EQ(shape(0, 0, c, {"#+", "-."}), (std::vector<P>{{0, 0, c}, {1, 0, Light(c, 0.55)}, {0, 1, Dark(c, 0.3)}}));
  EXPECT_EQ(shape(-2, 5, c, {".#x", "", "#"}), (std::vector<P>{{-1, 5, c}, {-2, 7, c}}));
  EXPECT_TRUE(shape(0, 0, c, {}).empty());
}

// spriteRows appends to the output. With the gradient pattern, a pixel's colour comes from its
// row's place within the block, not from its letter or its absolute y.
TEST(Helpers, SpriteRowsCountInsideTheBlock) {
  Item it = withPalette({0x000000, 0x111111, 0xFFFFFF});
  it.Draw.Pat = "gradient";
  std::vector<P> out = {{99, 99, 1}};  // appended to, not replaced
  // The block starts at y = -2, yet its first row takes palette entry 0. '.', ' ' and 'z' leave
  // gaps, so each of the three rows here takes the entry at its own index.
  it.spriteRows(out, {"A.", " B", "AzA"}, 10, -2, 0);
  EXPECT_EQ(out, (std::vector<P>{{99, 99, 1},
                                 {10, -2, 0x000000},
                                 {11, -1, 0x111111},
                                 {10, 0, 0xFFFFFF},
                                 {12, 0, 0xFFFFFF}}))
      << show(out);
}

// Icon colours are fixed and ignore the item palette (0x123456 never appears). Empty or unknown
// accessory names draw nothing.
TEST(Helpers, AccessoryCentresOnTheAnchor) {
  const uint32_t Y = 0xFAC83C, O = 0xD9962A, T = 0x3FC1BF;
  static const struct {
    const char* acc;
    std::vector<P> want;
  } cases[] = {
      // Even width: the left column lies one cell left of the anchor.
      {"bolt", {{7, 1, Y}, {6, 2, Y}, {7, 2, Y}, {6, 3, Y}}},
      {"pixel", {{7, 2, T}}},
      {"coin", {{6, 2, Y}, {7, 2, O}, {8, 2, Y}}},
      {"", {}},
      {"no_such_icon", {}},
  };
  for (const auto& c : cases) {
    Item it = withPalette({0x123456});
    it.Draw.Acc = c.acc;
    std::vector<P> out;
    // With the anchor at (7, 2), the three-wide coin spans columns 6 to 8 with its middle on 7,
    // and the three-tall bolt spans rows 1 to 3.
    it.accessory(out, 7, 2, 0);
    EXPECT_EQ(out, c.want) << c.acc << ": " << show(out);
  }
}

// Each pixel, in list order, adds its right, left, lower and upper neighbour, skipping cells that
// are list pixels or already outlined.
TEST(Helpers, GlowOutline) {
  Item it = withPalette({0x000000, 0x000000, 0x204060});
  // The colour is palette entry 2 lightened by 0.3, then lightened again by 0.35·sin(3t) + 0.3, an
  // amount that ranges from -0.05 to 0.65.
  auto col = [&](double t) { return Light(Light(0x204060, 0.3), 0.35 * std::sin(3 * t) + 0.3); };

  auto one = glowOutline({{0, 0, 5}}, it, 0);
  EXPECT_EQ(one, (std::vector<P>{{1, 0, col(0)}, {-1, 0, col(0)}, {0, 1, col(0)}, {0, -1, col(0)}})) << show(one);

  // Neighbours that are pixels of the list or already outlined are skipped.
  auto two = glowOutline({{0, 0, 5}, {1, 0, 5}}, it, 0.2);
  const uint32_t c2 = col(0.2);
  // For (0, 0), the right neighbour is a list pixel and is skipped. (1, 0) then adds (2, 0), (1,
  // 1) and (1, -1), because its left neighbour is (0, 0).
  EXPECT_EQ(two, (std::vector<P>{{-1, 0, c2}, {0, 1, c2}, {0, -1, c2}, {2, 0, c2}, {1, 1, c2}, {1, -1, c2}}))
      << show(two);
  auto diag = glowOutline({{0, 0, 5}, {1, 1, 5}}, it, 0);
  EXPECT_EQ(diag.size(), 6u) << show(diag);  // (1,0) and (0,1) are shared by both

  // The glow is off while sin(3t) < -0.35.
  EXPECT_TRUE(glowOutline({{0, 0, 5}}, it, std::numbers::pi / 2).empty());
  // asin(-0.34) / 3 is negative; adding 2π keeps the time positive without changing sin(3t), since
  // 3·2π is a whole number of turns.
  double justOn = std::asin(-0.34) / 3 + 2 * std::numbers::pi;  // sin(3t) = -0.34
  EXPECT_EQ(glowOutline({{0, 0, 5}}, it, justOn).size(), 4u);
  // An empty list has no neighbours to outline.
  EXPECT_TRUE(glowOutline({}, it, 0).empty());
}

// sparkle returns a copy of the pixels with some of them turned white, picked from the seed and
// the time. It may also add a star just outside the top row, either as one soft pixel or as a
// white centre with four pale arms.
TEST(Helpers, Sparkle) {
  const std::vector<P> px = {{2, 3, 0x111111}, {3, 3, 0x222222}, {4, 4, 0x333333}, {5, 2, 0x444444}, {1, 5, 0x555555}};
  const uint32_t W = 0xFFFFFF, S = 0xFFF6C0, X = 0xFFE680;
  // Builds an expected result: the input with the listed indices made white, followed by the star
  // pixels.
  auto with = [&](std::vector<int> white, std::vector<P> extra) {
    std::vector<P> out = px;
    for (int i : white) out[size_t(i)].C = W;
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  };
  const uint32_t pirate = strSeed("head:pirate_tricorn");  // 0x5837D6FA: even, star right of the top row
  const struct {
    uint32_t seed;
    double t;
    std::vector<P> want;
  } cases[] = {
      {pirate, 0, with({0, 2}, {{6, 2, S}})},
      {pirate, 0.3, with({0, 1}, {})},
      {pirate, 1.0, with({1, 2}, {{6, 2, W}, {5, 2, X}, {7, 2, X}, {6, 1, X}, {6, 3, X}})},
      {pirate, 2.6, with({1, 3}, {{6, 2, S}})},
      {7, 0, with({0, 3}, {{0, 2, S}})},  // odd seed: star left of the top row
      {7, 0.3, with({0, 1}, {{0, 2, W}, {-1, 2, X}, {1, 2, X}, {0, 1, X}, {0, 3, X}})},
      {7, 1.0, with({0, 2}, {})},
      {8, 0.5, with({0, 4}, {})},
      {8, 2.6, with({0, 2}, {{6, 2, W}, {5, 2, X}, {7, 2, X}, {6, 1, X}, {6, 3, X}})},
      // 31f + 101i + seed wraps around 2^32.
      {0xFFFFFFFF, 0, with({1}, {})},
      {0xFFFFFFFF, 0.5, with({2, 4}, {{0, 2, S}})},
      {0xFFFFFFFF, 1.0, with({0, 1}, {{0, 2, S}})},
  };
  // The star sits on row 2, the topmost, one column past the outermost pixel: x = 6 on the right
  // or x = 0 on the left.
  for (const auto& c : cases) {
    auto got = sparkle(px, c.seed, c.t);
    EXPECT_EQ(got, c.want) << std::hex << c.seed << " t=" << c.t << "\n got " << show(got) << "\nwant " << show(c.want);
  }
  // The input list is left as it was.
  EXPECT_EQ(px[0].C, 0x111111u);
  // Nothing to twinkle: nothing comes back (no pick from an empty list).
  for (double t : {0.0, 0.25, 1.0}) EXPECT_TRUE(sparkle({}, 7, t).empty());
  // A single pixel is always the one picked.
  EXPECT_EQ(sparkle({{0, 0, 1}}, 3, 0)[0].C, W);
}
