// Colour language: reading, blending, hue, letters, patterns and the shared integer helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "itemart/color.h"

using namespace itemart;

namespace {

Item withPalette(std::vector<uint32_t> pal) {
  Item it;
  it.ID = "head:test";
  it.pal = std::move(pal);
  return it;
}

}  // namespace

// Each case pairs an input with the colour expected from Hex. 0xABCDEF is the fallback passed in,
// so a case that expects it asserts that the whole input is rejected rather than partly read. The
// cases show that surrounding whitespace and one leading '#' are tolerated, but the digits must be
// exactly six hex characters with nothing between them.
TEST(Colour, Hex) {
  static const struct {
    const char* in;
    uint32_t want;
  } cases[] = {
      {"#FAC83C", 0xFAC83C},
      {" #FAC83C ", 0xFAC83C},
      {"fac83c", 0xFAC83C},
      {"\t#00ff00\n", 0x00FF00},
      {"\xC2\xA0#123456\xE3\x80\x80", 0x123456},  // no-break space, ideographic space
      {"#000000", 0x000000},
      {"#ffffff", 0xFFFFFF},
      {"#FAC83", 0xABCDEF},
      {"##FAC83C", 0xABCDEF},
      {"0xFAC83C", 0xABCDEF},
      {"#FAC83C0", 0xABCDEF},
      {"#-AC83C", 0xABCDEF},
      {"#+AC83C", 0xABCDEF},
      {"#FA C83", 0xABCDEF},
      {"#FAC83G", 0xABCDEF},
      {"# FAC83C", 0xABCDEF},
      {"", 0xABCDEF},
      {"#", 0xABCDEF},
      {"word", 0xABCDEF},
  };
  // On failure the input is printed between quotes, so leading and trailing whitespace stays
  // visible.
  for (const auto& c : cases) EXPECT_EQ(Hex(c.in, 0xABCDEF), c.want) << '"' << c.in << '"';
}

TEST(Colour, MkClampsAndRoundsHalfUp) {
  static const struct {
    double r, g, b;
    uint32_t want;
  } cases[] = {
      {127.5, 127.49, 0.5, 0x807F01},
      {-0.1, 255.1, 254.5, 0x00FFFF},
      {-1000, 1e300, 255, 0x00FFFF},
      {std::nan(""), 1, std::numeric_limits<double>::infinity(), 0x0001FF},
  };
  for (const auto& c : cases) EXPECT_EQ(mk(c.r, c.g, c.b), c.want) << c.r << " " << c.g << " " << c.b;
}

// Dark and Light behave as mixes toward black and white. For example, Dark(0x3FC1BF, 0.3) scales
// red 63 by 0.7 to 44.1, which rounds to 44. Light(0x3FC1BF, 0.55) moves red 63 by 0.55 of the way
// to 255, giving 168.6, which rounds to 169. Mix with f outside 0..1 extrapolates: 128 + (0 - 128)
// * -1 = 256, which clamps to 255.
TEST(Colour, MixDarkLight) {
  static const struct {
    const char* what;
    uint32_t got, want;
  } cases[] = {
      {"half black to white rounds up", Mix(0x000000, 0xFFFFFF, 0.5), 0x808080},
      {"Dark 0.3", Dark(0x3FC1BF, 0.3), (44u << 16) | (135u << 8) | 134u},
      {"Light 0.55", Light(0x3FC1BF, 0.55), (169u << 16) | (227u << 8) | 226u},
      {"extrapolates and clamps", Mix(0x808080, 0x000000, -1), 0xFFFFFF},
      {"beyond one", Mix(0x000000, 0x808080, 3), 0xFFFFFF},
      {"f = 0", Mix(0x123456, 0xFFFFFF, 0), 0x123456},
      {"f = 1", Mix(0x123456, 0xABCDEF, 1), 0xABCDEF},
      {"top byte ignored", Mix(0xFF123456, 0xEE123456, 0.5), 0x123456},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // Casting a packed colour to RGB splits it into its three bytes. lum weights those bytes, so
  // 0x0A1420 gives 3 + 11.8 + 3.52 = 18.32.
  EXPECT_EQ((itemart::RGB)(0x3FC1BF), (rgb{0x3F, 0xC1, 0xBF}));
  EXPECT_DOUBLE_EQ(lum(0x0A1420), 0.3 * 10 + 0.59 * 20 + 0.11 * 32);
}

// Hue is in degrees and wraps in both directions, so -60 gives magenta, and 780 and -300 both give
// yellow. In the desaturated case, 0.97 * 255 = 247.35 rounds to 247, and 0.97 * 0.38 * 255 =
// 93.99 rounds to 94. Zero saturation gives grey at the value level, so 0.5 gives 0x80.
TEST(Colour, HSV) {
  static const struct {
    double h, s, v;
    uint32_t want;
  } cases[] = {
      {0, 1, 1, 0xFF0000},
      {120, 1, 1, 0x00FF00},
      {240, 1, 1, 0x0000FF},
      {-60, 1, 1, 0xFF00FF},
      {360, 1, 1, 0xFF0000},
      {720 + 60, 1, 1, 0xFFFF00},
      {-300, 1, 1, 0xFFFF00},
      {0, 0.62, 0.97, (247u << 16) | (94u << 8) | 94u},
      {200, 0, 0.5, 0x808080},
      {30, 1, 1, 0xFF8000},
  };
  for (const auto& c : cases) EXPECT_EQ(HSV(c.h, c.s, c.v), c.want) << c.h << " " << c.s << " " << c.v;
}

// Slots 0..4 read palette entries A..E, and a missing entry falls back. With one entry, slot 1 is
// Dark(A, 0.3) and slot 2 is Light(A, 0.55), while slots 3 and 4 get fixed colours. An empty
// palette switches to a separate fixed set of five.
TEST(Colour, PaletteSlotsFallBack) {
  const uint32_t A = 0x3366CC;
  const struct {
    std::vector<uint32_t> pal;
    int slot;
    uint32_t want;
  } cases[] = {
      {{A}, 0, A},
      {{A}, 1, Dark(A, 0.3)},
      {{A}, 2, Light(A, 0.55)},
      {{A}, 3, 0xFAC83C},
      {{A}, 4, 0xFAFAFF},
      {{A, 0x111111}, 2, Light(A, 0.55)},  // C comes from A, not from B
      {{A, 0x111111, 0x222222, 0x333333, 0x444444}, 4, 0x444444},
      {{}, 0, 0x3FC1BF},
      {{}, 1, 0x24827F},
      {{}, 2, 0xFAC83C},
      {{}, 3, 0xFAFAFF},
      {{}, 4, 0xE04650},
      {{}, 5, 0x000000},  // outside A..E: nothing to read, no fault
      {{}, -1, 0x000000},
  };
  for (const auto& c : cases) {
    Item it = withPalette(c.pal);
    EXPECT_EQ(it.palC(c.slot), c.want) << "palette of " << c.pal.size() << ", slot " << c.slot;
  }
}

// The map overrides '.', ' ', 'A', 'R' and '1', and the cases show which of those overrides letter
// honours. Lowercase 'a' and 'b' give Dark 0.28 of slots A and B, and 'c' and 'd' give Light 0.45.
// These factors differ from the 0.3 and 0.55 that palC uses. A digit is drawn only when the map
// defines it.
TEST(Colour, Letters) {
  Item it = withPalette({0x3366CC, 0x993311});
  it.mp.emplace();
  (*it.mp)['.'] = 0x010101;
  (*it.mp)[' '] = 0x020202;
  (*it.mp)['A'] = 0x0A0A0A;
  (*it.mp)['R'] = 0x0B0B0B;
  (*it.mp)['1'] = 0x0C0C0C;
  static const struct {
    char ch;
    std::optional<uint32_t> want;
  } cases[] = {
      {'.', std::nullopt},  // never drawn, whatever the map says
      {' ', std::nullopt},
      {'A', 0x0A0A0A},      // the map replaces A itself...
      {'a', Dark(0x3366CC, 0.28)},  // ...but not the shades derived from slot A
      {'c', Light(0x3366CC, 0.45)},
      {'B', 0x993311},
      {'b', Dark(0x993311, 0.28)},
      {'d', Light(0x993311, 0.45)},
      {'C', Light(0x3366CC, 0.55)},
      {'E', 0xFAFAFF},
      {'F', 0x2F7D3C},
      {'K', 0x2A2230},
      {'R', 0x0B0B0B},
      {'Z', 0xFFE9A8},
      {'1', 0x0C0C0C},
      {'2', std::nullopt},
      {'e', std::nullopt},
      {'#', std::nullopt},
      {'\xFF', std::nullopt},
  };
  // The cast to unsigned char makes '\xFF' arrive as 255 rather than as a negative value on
  // platforms where char is signed.
  for (const auto& c : cases) EXPECT_EQ(it.letter((unsigned char)c.ch), c.want) << "letter " << c.ch;

  Item plain = withPalette({});
  // Without a palette or a map, 'R' and 'A' still resolve to fixed defaults. 'A' gives the same
  // colour as empty-palette slot 0.
  EXPECT_EQ(plain.letter('R'), 0xE04650u);
  EXPECT_EQ(plain.letter('A'), 0x3FC1BFu);
}

// patColor returns palette slot C on pattern cells and the passed base everywhere else. Unknown or
// empty pattern names always give base. The gradient blends by y over n - 1: at n = 3, y = 1 is
// halfway. With n = 1 the result is base everywhere, so no division by zero is reached.
TEST(Colour, PatternsOnlyPaintA) {
  const uint32_t base = 0x101010, C = 0x202020;
  static const struct {
    const char* pat;
    int x, y, n;
    uint32_t want;
  } cases[] = {
      {"dots", 1, 0, 5, C},
      {"dots", 3, 1, 5, C},
      {"dots", 0, 0, 5, base},
      {"dots", 2, 0, 5, base},
      {"checker", 1, 0, 5, C},
      {"checker", 1, 1, 5, base},
      {"stripes", 1, 4, 5, C},
      {"stripes", 2, 1, 5, base},
      {"hstripes", 2, 1, 5, C},
      {"hstripes", 1, 2, 5, base},
      {"stars", 0, 5, 9, 0xFFFBE6},  // 7*0 + 5*5 = 25 = 2*11 + 3
      {"stars", 2, 0, 9, 0xFFFBE6},  // 14 mod 11 = 3
      {"stars", 1, 0, 9, base},
      {"gradient", 0, 0, 1, base},   // one row: base everywhere
      {"gradient", 3, 0, 3, base},
      {"gradient", 3, 1, 3, Mix(base, C, 0.5)},
      {"gradient", 3, 2, 3, C},
      {"zigzag", 1, 1, 5, base},
      {"", 1, 1, 5, base},
      // Negative coordinates keep the sign of the dividend.
      {"dots", -3, 0, 5, base},
      {"stripes", -1, 0, 5, base},
  };
  // A fresh item per case keeps one case's pattern name from leaking into the next.
  for (const auto& c : cases) {
    Item it = withPalette({base, 0x303030, C});
    it.Draw.Pat = c.pat;
    EXPECT_EQ(it.patColor(c.x, c.y, c.n, base), c.want) << c.pat << " " << c.x << "," << c.y << " n=" << c.n;
  }
  // colorAt applies the pattern to A only.
  Item it = withPalette({base, 0x303030, C});
  it.Draw.Pat = "checker";
  // The checker cell at (1,0) paints C only for 'A'. The shade 'a' is still derived from the
  // unpatterned slot A colour, and 'B' keeps its own slot.
  EXPECT_EQ(it.colorAt('A', 1, 0, 5, 0), C);
  EXPECT_EQ(it.colorAt('a', 1, 0, 5, 0), Dark(base, 0.28));
  EXPECT_EQ(it.colorAt('B', 1, 0, 5, 0), 0x303030u);
  EXPECT_EQ(it.colorAt('.', 1, 0, 5, 0), std::nullopt);
}

// Listing "rainbow" anywhere among the animation names replaces slot A with a hue at saturation
// 0.62 and value 0.97, ignoring the checker pattern. At (2,1) with t = 0.5 the expected hue is 30
// * 3 + 80 = 170 degrees. The shades use Dark 0.25 and Light 0.45 of that hue. 'B' still falls
// back to Dark(palette A, 0.3).
TEST(Colour, RainbowReplacesPaletteAndPattern) {
  Item it = withPalette({0x123456});
  it.Draw.Pat = "checker";
  it.Anim.names = {"glow", "rainbow"};
  const uint32_t h0 = HSV(0, 0.62, 0.97);
  const struct {
    char ch;
    int x, y;
    double t;
    uint32_t want;
  } cases[] = {
      {'A', 0, 0, 0, h0},
      {'A', 1, 0, 0, HSV(30, 0.62, 0.97)},  // no checker on a rainbow
      {'a', 0, 0, 0, Dark(h0, 0.25)},
      {'c', 0, 0, 0, Light(h0, 0.45)},
      {'A', 2, 1, 0.5, HSV(30 * 3 + 80, 0.62, 0.97)},
      {'B', 0, 0, 0, Dark(0x123456, 0.3)},
  };
  for (const auto& c : cases) EXPECT_EQ(it.colorAt(c.ch, c.x, c.y, 4, c.t), c.want) << c.ch << " " << c.x << "," << c.y;
}

// strSeed and hash32 are pinned to fixed outputs, so any change to either function shows up here.
// hash32 maps 0 to 0.
TEST(Hash, SeedsAndMixer) {
  static const struct {
    const char* s;
    uint32_t want;
  } seeds[] = {
      {"", 0x811C9DC5},
      {"a", 0xE40C292C},
      {"foobar", 0xBF9CF968},
      {"head:pirate_tricorn", 0x5837D6FA},
  };
  for (const auto& c : seeds) EXPECT_EQ(strSeed(c.s), c.want) << c.s;
  static const struct {
    uint32_t in, want;
  } mixes[] = {
      {0, 0},
      {1, 0x688990C0},
      {2, 0xD1132181},
      {0xDEADBEEF, 0xE628C683},
      {0xFFFFFFFF, 0x6768824A},
      {0x80000000, 0xCC4B4124},
  };
  for (const auto& c : mixes) EXPECT_EQ(hash32(c.in), c.want) << std::hex << c.in;
}

// iround rounds halves toward positive infinity, so -0.5 gives 0, -1.5 gives -1 and 2.5 gives 3.
// NaN gives 0, and values beyond the int64 range saturate.
TEST(Round, IroundAndBbox) {
  static const struct {
    double v;
    int64_t want;
  } cases[] = {
      {0.5, 1}, {0.49, 0}, {-0.5, 0}, {-0.51, -1}, {-1.5, -1}, {2.5, 3}, {std::nan(""), 0}, {1e300, INT64_MAX}, {-1e300, INT64_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(iround(c.v), c.want) << c.v;

  // An empty point list gives an inverted box, min 1 << 30 and max -(1 << 30), so any later point
  // replaces both bounds. The box is {minx, miny, maxx, maxy}, and the third value of each point
  // plays no part.
  EXPECT_EQ(bbox({}), (box4{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)}));
  EXPECT_EQ(bbox({{3, -2, 0}, {-1, 5, 0}, {7, 0, 0}}), (box4{-1, -2, 7, 5}));
  EXPECT_EQ(bbox({{4, 4, 0}}), (box4{4, 4, 4, 4}));
}
