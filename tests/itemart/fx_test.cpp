// Pixel effects, flames and lightning, fur colour effects, surround particles and body effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/effects.h"
#include "itemart/fx.h"

using namespace itemart;

namespace {

Item fxItem(std::vector<std::string> anim, std::string id = "aura:test") {
  Item it;
  it.ID = std::move(id);
  it.Anim.names = std::move(anim);
  it.pal = {0x3C78DC, 0xE04650, 0x5AD06A};
  return it;
}

Env at(double t, bool moving = false, bool left = false, double burst = 99) {
  Env e;
  e.T = t;
  e.Moving = moving;
  e.Left = left;
  e.Burst = burst;
  return e;
}

std::vector<P> block(int64_t x0, int64_t y0, int64_t w, int64_t h, uint32_t c = 0x808080) {
  std::vector<P> px;
  for (int64_t y = y0; y < y0 + h; ++y)
    for (int64_t x = x0; x < x0 + w; ++x) px.push_back({x, y, c});
  return px;
}

std::vector<std::pair<int64_t, int64_t>> cells(const std::vector<P>& px) {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const auto& p : px) out.push_back({p.X, p.Y});
  return out;
}

// A time at which a lightning bolt shows for the given seed, r = frac(2.5 t) at 0.05 or 0.3.
double boltTime(uint32_t seed, double r) {
  for (int k = 0; k < 1000; ++k)
    if (hash32(977u * uint32_t(k) + seed) % 3 == 0) return (k + r) / 2.5;
  return -1;
}

struct hourHook {
  hourFn before = HourFunc;
  explicit hourHook(hourFn f) { HourFunc = f; }
  ~hourHook() { HourFunc = before; }
};

}  // namespace

TEST(PixelFX, NothingToDo) {
  const auto px = block(2, 3, 4, 2);
  const struct {
    const char* why;
    std::vector<std::string> anim;
    std::vector<P> in;
    bool back;
  } cases[] = {
      {"no animation", {}, px, false},
      {"a name that is no pixel effect", {"rainbow", "orbit"}, px, false},
      {"an empty list", {"crown_jewels", "flame", "liquid"}, {}, true},
      {"cape in front of the body", {"cape_wind"}, px, false},
      {"cape behind a standing mascot at t = 0", {"cape_wind"}, px, true},
  };
  for (const auto& c : cases) {
    auto it = fxItem(c.anim);
    auto out = c.in;
    pixelFX(it, out, at(0), c.back);
    EXPECT_EQ(out, c.in) << c.why;
  }
}

TEST(PixelFX, CrownJewelsOnOnePixelAtAnEvenBeat) {
  auto it = fxItem({"crown_jewels"});
  std::vector<P> px = {{5, 5, 0x808080}};
  pixelFX(it, px, at(0), false);
  ASSERT_EQ(px.size(), 11u);
  // Both stars centre on the pixel or on the first star's pixels, which all lie within one cell.
  for (size_t i = 1; i < px.size(); i += 5) {
    EXPECT_EQ(px[i].C, 0xFFFFFFu);
    EXPECT_LE(std::abs(px[i].X - 5) + std::abs(px[i].Y - 5), 1);
  }
  // On an odd beat (int(2.2 t) = 1) no sparkle is added.
  std::vector<P> one = {{5, 5, 0x808080}};
  pixelFX(it, one, at(0.5), false);
  EXPECT_EQ(one.size(), 1u);
}

TEST(PixelFX, WingTipsFollowTheFlap) {
  auto it = fxItem({"wings_flap"});
  // int(9 t) mod 6 = 5: step value -1 lowers the far tips.
  std::vector<P> px = {{18, 4, 1}, {7, 4, 2}, {-4, 4, 3}, {15, 4, 4}};
  pixelFX(it, px, at(5.5 / 9), false);
  EXPECT_EQ(px[0], (P{18, 5, 1}));
  EXPECT_EQ(px[1], (P{7, 4, 2}));
  EXPECT_EQ(px[2], (P{-4, 5, 3}));
  EXPECT_EQ(px[3], (P{15, 4, 4}));  // n = 1: floor(-1/3 + 0.5) = 0
  // Step value 2 lifts and pulls far tips in by n / 4.
  std::vector<P> up = {{22, 4, 1}, {-8, 4, 2}};
  pixelFX(it, up, at(2.5 / 9), false);
  EXPECT_EQ(up[0], (P{20, -1, 1}));  // n = 8: up floor(16/3 + 0.5) = 5, in by 2
  EXPECT_EQ(up[1], (P{-6, -1, 2}));
}

TEST(PixelFX, HologramScanLinesWithoutGlitch) {
  auto it = fxItem({"hologram"});
  // Find a third of a second without a glitch.
  uint32_t seed = strSeed(it.ID);
  int k = 0;
  while (hash32(seed + uint32_t(k) * 0x9E3779B1u) % 3 == 0) ++k;
  double t = k / 3.0 + 0.01;
  auto px = block(0, 0, 3, 4);
  pixelFX(it, px, at(t), false);
  ASSERT_EQ(px.size(), 12u);
  EXPECT_EQ(cells(px), cells(block(0, 0, 3, 4)));
  int64_t u = int64_t(12 * t);
  uint32_t tint = Mix(0x6FE8FF, it.palC(0), 0.25);
  for (const auto& p : px) {
    uint32_t c = Mix(0x808080, tint, 0.45);
    int64_t m = ((p.Y - u) % 4 + 4) % 4;
    uint32_t want = m == 0 ? Light(c, 0.45) : m == 2 ? Dark(c, 0.12) : c;
    EXPECT_EQ(p.C, want) << p.Y;
  }
}

TEST(PixelFX, DayNightGlints) {
  auto it = fxItem({"daynight"});
  const auto base = block(0, 0, 2, 2);
  {
    hourHook h([](double) { return 23.0; });
    int stars = 0;
    for (int f = 0; f < 3; ++f) {
      auto px = base;
      pixelFX(it, px, at(f / 3.0 + 0.01), false);
      EXPECT_EQ(px.back(), (P{-2, 1, 0xD8E0FF})) << "the moon shows on every frame";
      stars += px.size() == 6;
    }
    EXPECT_EQ(stars, 2);
  }
  {
    hourHook h([](double) { return 12.0; });
    auto glint = base, none = base;
    pixelFX(it, glint, at(0.1), false);  // int(2 t) = 0
    pixelFX(it, none, at(0.6), false);   // int(2 t) = 1
    ASSERT_EQ(glint.size(), 5u);
    EXPECT_EQ(glint.back(), (P{2, -1, 0xFFF0A0}));
    EXPECT_EQ(none.size(), 4u);
    EXPECT_EQ(none[0].C, dayTint(0x808080, 12));
  }
}

TEST(PixelFX, PixelstormMovesOnlyDuringTheStorm) {
  auto it = fxItem({"pixelstorm"});
  uint32_t seed = strSeed(it.ID);
  double off = double(seed % 97) / 97;
  auto timeAt = [&](double f) { return 3.2 * (f - off + (f < off ? 1 : 0)); };
  auto calm = block(0, 0, 6, 6);
  pixelFX(it, calm, at(timeAt(0.549)), false);
  EXPECT_EQ(cells(calm), cells(block(0, 0, 6, 6)));
  auto storm = block(0, 0, 6, 6);
  pixelFX(it, storm, at(timeAt(0.775)), false);
  EXPECT_NE(cells(storm), cells(block(0, 0, 6, 6)));
}

TEST(PixelFX, LiquidAppendsBeforeTheStormMovesThem) {
  auto one = fxItem({"liquid"});
  auto both = fxItem({"liquid", "pixelstorm"});
  const double t = 0.3;
  auto a = block(0, 0, 5, 3), b = block(0, 0, 5, 3);
  pixelFX(one, a, at(t), false);
  pixelFX(both, b, at(t), false);
  EXPECT_GT(a.size(), 15u) << "crests and a drop";
  EXPECT_EQ(a.size(), b.size()) << "the storm keeps the appended pixels";
}

TEST(Flame, EmbersAndTongues) {
  // Without rows an empty list gets only the two embers, placed with the passed box.
  std::vector<P> px;
  flameFrom(px, 10, 20, 13, 25, 7, 0xFFFFFF, 0, nullptr);
  ASSERT_EQ(px.size(), 2u);
  for (const auto& p : px) {
    EXPECT_GE(p.X, 10);
    EXPECT_LE(p.X, 13);
  }
  EXPECT_EQ(px[0].Y, 18);  // minY - 2 at the start of its climb
  EXPECT_EQ(px[1].Y, 16);  // half a cycle later: minY - 2 - int(5 * 0.5)
  // With body rows the box is the body's whatever was passed.
  std::vector<P> body;
  const auto& rows = bodyTpls().at("pemmi");
  for (double t : {0.0, 0.2, 0.41, 0.66}) {
    body.clear();
    flameFrom(body, 100, 100, 200, 200, 99, 0, t, &rows);
    ASSERT_GE(body.size(), 2u);
    for (size_t i = body.size() - 2; i < body.size(); ++i) {
      EXPECT_GE(body[i].X, 0);
      EXPECT_LE(body[i].X, 14);
      EXPECT_LE(body[i].Y, -2);
      EXPECT_GE(body[i].Y, -6);
    }
    // The lowest column top of the default body is row 3 (between the ears).
    for (size_t i = 0; i + 2 < body.size(); ++i) EXPECT_LE(body[i].Y, 2) << "tongues sit on the column tops";
  }
}

TEST(Lightning, BoltsAndFlash) {
  const uint32_t seed = 12345;
  const auto base = block(0, 0, 15, 12);
  double strike = boltTime(seed, 0.05), late = boltTime(seed, 0.3);
  ASSERT_GT(strike, 0);
  auto flashed = base;
  lightningAt(flashed, 0, 0, 14, 11, seed, 0x4080FF, strike, true);
  size_t added = flashed.size() - base.size();
  EXPECT_TRUE(added == 17 || added == 18) << added;
  EXPECT_EQ(flashed[0].C, Light(0x808080, 0.35));

  auto unflashed = base;
  lightningAt(unflashed, 0, 0, 14, 11, seed, 0x4080FF, strike, false);
  EXPECT_EQ(unflashed[0].C, 0x808080u);
  auto afterFlash = base;
  lightningAt(afterFlash, 0, 0, 14, 11, seed, 0x4080FF, late, true);
  EXPECT_GT(afterFlash.size(), base.size());
  EXPECT_EQ(afterFlash[0].C, 0x808080u) << "the flash lasts only r < 0.15";

  // No bolt in the rest of a slot.
  auto quiet = base;
  lightningAt(quiet, 0, 0, 14, 11, seed, 0x4080FF, strike + 0.2, true);
  EXPECT_EQ(quiet, base);
}

TEST(BodyColour, EffectsOnFur) {
  EXPECT_EQ(bodyColorFX(fxItem({"wings_flap"}), 3, 3, 0x123456, 1.5), 0x123456u);
  auto flame = fxItem({"flame"});
  int changed = 0;
  for (double t = 0; t < 3; t += 0.1)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 15; ++x) {
        uint32_t c = bodyColorFX(flame, x, y, 0x123456, t);
        if (y >= 4) {
          EXPECT_EQ(c, 0x123456u) << x << "," << y;
        }
        changed += c != 0x123456u;
      }
  EXPECT_GT(changed, 0);
  hourHook h([](double) { return 2.0; });
  EXPECT_EQ(bodyColorFX(fxItem({"daynight"}), 0, 0, 0x3FC1BF, 0), dayTint(0x3FC1BF, 2));
}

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

TEST(BodyEffects, Composition) {
  EXPECT_TRUE(BodyFX(nullptr, at(1)).back.empty());
  auto cycle = fxItem({"color_cycle"}, "fur:rainbow");
  ASSERT_TRUE(cycle.HasFX());
  auto none = BodyFX(&cycle, at(1));
  EXPECT_TRUE(none.back.empty() && none.front.empty());

  // Lightning first in front, then the near orbit balls; back holds only the far ones.
  auto it = fxItem({"lightning", "orbit"}, "species:storm");
  uint32_t seed = strSeed(it.ID);
  double t = boltTime(seed, 0.05);
  auto both = BodyFX(&it, at(t));
  std::vector<P> bolt;
  lightningAt(bolt, 0, 0, 14, 11, seed, it.palC(2), t, false);
  ASSERT_GE(both.front.size(), bolt.size());
  EXPECT_TRUE(std::equal(bolt.begin(), bolt.end(), both.front.begin()));
  size_t near = (both.front.size() - bolt.size()) / 3;
  EXPECT_EQ(near + both.back.size(), 3u);

  // Flame listed twice burns twice, behind the body.
  auto one = fxItem({"flame"}, "fur:fire"), two = fxItem({"flame", "flame"}, "fur:fire");
  auto a = BodyFX(&one, at(0.5)), b = BodyFX(&two, at(0.5));
  EXPECT_EQ(b.back.size(), 2 * a.back.size());
  EXPECT_TRUE(a.front.empty());
}

// Every effect over a minute of animation on the built-in bodies: the sanitizer build catches
// undefined behaviour, and every pixel stays near the body.
TEST(Sweep, EveryEffectStaysNearTheBody) {
  std::vector<std::string> all;
  for (auto n : pixelFXNames.names) all.emplace_back(n);
  for (auto n : surroundFXNames.names) all.emplace_back(n);
  const std::vector<std::string>* bodies[] = {&bodyTpls().at("pemmi"), &bodyTpls().at("classic")};
  for (const auto& name : all) {
    auto it = fxItem({name}, "aura:" + name);
    for (const auto* rows : bodies)
      for (double t = 0; t < 60; t += 0.173) {
        Env e = at(t, int(t) % 2 == 0, int(t) % 3 == 0, std::fmod(t, 4));
        e.Body = rows;
        auto px = block(-2, -3, 19, 15);
        pixelFX(it, px, e, true);
        auto fx = BodyFX(&it, e);
        std::vector<P> b, f;
        surroundFX(it, b, f, bodyBox, rows, px, e);
        for (const auto* list : {&px, &fx.back, &fx.front, &b, &f})
          for (const auto& p : *list) {
            ASSERT_TRUE(p.X >= -30 && p.X <= 45 && p.Y >= -30 && p.Y <= 42)
                << name << " t=" << t << " at " << p.X << "," << p.Y;
          }
        for (int y = 0; y < 12; ++y) (void)bodyColorFX(it, 7, y, 0x808080, t);
      }
  }
}
