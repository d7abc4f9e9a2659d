// Pixel effects, flames and lightning, fur colour effects and body effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/effects.h"
#include "itemart/fx.h"
#include "fixtures.h"

using namespace itemart;
using namespace itemfix;

namespace {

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
