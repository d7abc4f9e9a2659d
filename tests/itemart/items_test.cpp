// Worn items: the per-slot renderer, the body and its fur, auras and trails.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "itemart/bodies.h"
#include "itemart/catalog_data.h"
#include "itemart/color.h"
#include "itemart/effects.h"
#include "itemart/fx.h"
#include "itemart/render.h"
#include "fixtures.h"

using namespace itemart;
using itemfix::item;

namespace {

Env at(double t, bool moving = false, bool left = false) {
  Env e;
  e.T = t;
  e.Moving = moving;
  e.Left = left;
  return e;
}

std::vector<P> row(const std::vector<P>& px, int64_t y) {
  std::vector<P> out;
  for (const auto& p : px)
    if (p.Y == y) out.push_back(p);
  std::sort(out.begin(), out.end(), [](const P& a, const P& b) { return a.X < b.X; });
  return out;
}

}  // namespace

TEST(Render, OwnRowsAndTheirOrigins) {
  auto head = item("head", "hat_none");
  head.Draw.Px = {"AAA", "AAA", "AAA", "AAA", "AAA"};
  auto out = Render(&head, at(0));
  EXPECT_TRUE(out.back.empty());
  int64_t lo = 99, hi = -99;
  for (const auto& p : out.front) lo = std::min(lo, p.Y), hi = std::max(hi, p.Y);
  EXPECT_EQ(hi, -1) << "rows end just above the body";
  head.Draw.Oy = -8;
  lo = 99;
  for (const auto& p : Render(&head, at(0)).front) lo = std::min(lo, p.Y);
  EXPECT_EQ(lo, -8);

  auto wings = item("back", "back_none");
  wings.Draw.Px = {"A.", "AA"};
  wings.Draw.Mirror = true;
  auto w = Render(&wings, at(0));
  ASSERT_GE(w.back.size(), 2u);
  EXPECT_EQ((std::pair{w.back[0].X, w.back[0].Y}), (std::pair<int64_t, int64_t>{-5, 2}));
  EXPECT_EQ((std::pair{w.back[1].X, w.back[1].Y}), (std::pair<int64_t, int64_t>{19, 2}));
}

TEST(Render, CodeDrawnBacks) {
  auto cape = item("back", "back_cape");
  auto c = Render(&cape, at(0));
  auto r4 = row(c.back, 4), r12 = row(c.back, 12);
  ASSERT_EQ(r4.size(), 17u);
  EXPECT_EQ(r4.front().X, -1);
  EXPECT_EQ(r4.back().X, 15);
  EXPECT_EQ(r4.front().C, cape.palC(1));
  EXPECT_EQ(r4[1].C, cape.palC(0));
  ASSERT_EQ(r12.size(), 21u);
  EXPECT_EQ(r12.front().X, -3);
  EXPECT_EQ(r12.back().C, cape.palC(1));
  EXPECT_EQ(r12[5].C, cape.palC(2)) << "the hem";
  EXPECT_EQ(c.front, (std::vector<P>{{7, 8, cape.palC(3)}}));

  auto jet = item("back", "back_jetpack");
  auto j = Render(&jet, at(0));
  for (const auto& p : row(j.back, 10)) EXPECT_EQ(p.C, Light(jet.palC(2), 0.6));
  for (const auto& p : row(j.back, 11)) EXPECT_EQ(p.C, jet.palC(2));
  EXPECT_TRUE(row(j.back, 12).empty()) << "no flame tip while int(7t) is a multiple of 3";
  EXPECT_EQ(j.front.size(), 8u) << "two straps of four";

  auto shell = item("back", "back_shell");
  auto s = Render(&shell, at(0));
  EXPECT_TRUE(s.front.empty());
  EXPECT_EQ(row(s.back, 7).size(), 19u) << "widest at row 7";
}

TEST(Render, AnimationRules) {
  auto bob = item("head", "hat_none", {"bob"});
  bob.Draw.Px = {"AA"};
  EXPECT_EQ(Render(&bob, at(0)).front[0].Y, -1) << "sin 0 is not above 0";
  EXPECT_EQ(Render(&bob, at(0.3)).front[0].Y, -2);

  auto mythic = item("head", "hat_none");
  mythic.Rarity = "mythic";
  mythic.Draw.Px = {"AAAA", "AAAA"};
  auto withBob = mythic;
  withBob.Anim.names = {"bob"};
  EXPECT_GT(Render(&mythic, at(0.1)).front.size(), 8u) << "a mythic item twinkles";
  EXPECT_EQ(Render(&withBob, at(0.1)).front.size(), 8u) << "unless it has animation names of its own";
}

TEST(Render, SlotsDrawnElsewhereOrWithoutEffects) {
  for (const char* slot : {"species", "fur", "title", "room", "nonsense"}) {
    auto it = item(slot, "anything", {"orbit"});
    auto out = Render(&it, at(1));
    EXPECT_TRUE(out.back.empty() && out.front.empty()) << slot;
  }
  auto noTpl = item("head", "hat_that_does_not_exist");
  auto none = Render(&noTpl, at(0));
  EXPECT_TRUE(none.back.empty() && none.front.empty());
  auto emote = item("emote", "emote_heart");
  EXPECT_TRUE(Render(&emote, at(0)).back.empty());
  auto trail = item("trail", "trail_stars");
  EXPECT_TRUE(Render(&trail, at(0, true)).front.empty());
  EXPECT_TRUE(Render(nullptr, at(0)).front.empty());
}

TEST(Render, UnknownTemplateStillRunsTheEffects) {
  // Every wearable slot takes the same path: nothing of its own, the surround effects all the same.
  for (const char* slot : {"head", "face", "neck", "back"}) {
    auto it = item(slot, "tpl_that_does_not_exist", {"orbit"});
    const Env e = at(0.6);
    std::vector<P> back, front;
    surroundFX(it, back, front, bodyBox, &e.rows(), {}, e);
    auto out = Render(&it, e);
    ASSERT_FALSE(back.empty() && front.empty());
    EXPECT_EQ(out.back, back) << slot;
    EXPECT_EQ(out.front, front) << slot;
  }
}

TEST(Fur, ColoursOfTheBody) {
  EXPECT_EQ(FurColors(nullptr), defaultBody);
  auto dark = item("fur", "fur_solid", {}, {0x102030});
  auto c = FurColors(&dark);
  EXPECT_EQ(c, (bodyColors{0x102030, Dark(0x102030, 0.3), Light(0x102030, 0.55), Mix(0x102030, 0xF57890, 0.6), 0xF2F2FF}));
  // A fur whose luminance is exactly 70 counts as light and gets dark eyes.
  uint32_t seventy = 0;
  for (uint32_t r = 0; r < 256 && !seventy; ++r)
    for (uint32_t g = 0; g < 256 && !seventy; ++g)
      for (uint32_t b = 0; b < 256; b += 1)
        if (lum(r << 16 | g << 8 | b) == 70) {
          seventy = r << 16 | g << 8 | b;
          break;
        }
  ASSERT_NE(seventy, 0u);
  auto edge = item("fur", "fur_solid", {}, {seventy});
  EXPECT_EQ(FurColors(&edge).ink, 0x2E1E1Au);
  auto full = item("fur", "fur_solid", {}, {1, 2, 3, 4, 5});
  EXPECT_EQ(FurColors(&full).pink, 4u);
  EXPECT_EQ(FurColors(&full).ink, 5u);
}

TEST(Fur, Patterns) {
  auto species = item("species", "body_cat");
  species.Draw.Pat = "none";
  EXPECT_EQ(furKind(species), "fur_solid");
  species.Draw.Pat = "tiger";
  EXPECT_EQ(furKind(species), "fur_tiger");

  const struct {
    const char* kind;
    int64_t x, y;
    int slot;  // palette slot expected, -1: not A
  } cases[] = {
      {"fur_dots", 6, 4, 0},    // inside the face
      {"fur_dots", 0, 0, 1},    // (0 + 0) mod 3 = 0 on an even row
      {"fur_circuit", 0, 2, 0}, {"fur_circuit", 5, 9, 0}, {"fur_circuit", 10, 2, 0},  // gaps of the trace
      {"fur_circuit", 1, 2, 1}, {"fur_circuit", 13, 5, 1},
      {"fur_socks", 3, 9, 1},   {"fur_socks", 3, 8, 0},
      {"fur_plaid", 1, 2, 2},   {"fur_plaid", 1, 3, 1},   {"fur_plaid", 0, 0, 0},
      {"fur_mask", 7, 4, 0},    {"fur_mask", 6, 4, 1},
      {"fur_split", 7, 2, 1},   {"fur_split", 7, 3, 0},   {"fur_split", 8, 3, 1},
      {"fur_unknown", 4, 4, 0},
  };
  for (const auto& c : cases) {
    auto it = item("fur", c.kind);
    EXPECT_EQ(furPixel(it, c.x, c.y, 0), it.palC(c.slot)) << c.kind << " " << c.x << "," << c.y;
  }
  // Own grid: a '.' and a cell beyond the rows show A.
  auto grid = item("fur", "fur_pixel");
  grid.Draw.Px = std::vector<std::string>(12, std::string(15, 'B'));
  grid.Draw.Px[2][3] = '.';
  EXPECT_EQ(furPixel(grid, 3, 2, 0), grid.palC(0));
  EXPECT_EQ(furPixel(grid, 4, 2, 0), grid.palC(1));
  EXPECT_EQ(furPixel(grid, 3, 12, 0), grid.palC(0));
  // Colour effects apply on top of the pattern only when the item is animated.
  auto flat = item("fur", "fur_solid"), cycling = item("fur", "fur_solid", {"color_cycle"});
  EXPECT_EQ(FurPixel(flat, 2, 2, 0.5), flat.palC(0));
  EXPECT_NE(FurPixel(cycling, 2, 2, 0.5), cycling.palC(0));
  // Bad coordinates never index a pattern table.
  for (const char* k : {"fur_zigzag", "fur_hearts", "fur_scales", "fur_stars"}) {
    auto it = item("fur", k);
    EXPECT_EQ(furPixel(it, -5, -7, 0), it.palC(0)) << k;
  }
}

TEST(Fur, BodySprite) {
  auto classic = RenderBody(nullptr, defaultBody, nullptr, 0);
  ASSERT_GE(classic.size(), 11u);
  const std::vector<std::pair<int64_t, int64_t>> face = {{4, 4}, {5, 4}, {4, 5}, {5, 5}, {9, 4}, {10, 4},
                                                         {9, 5}, {10, 5}, {6, 7}, {7, 8}, {8, 7}};
  for (size_t i = 0; i < face.size(); ++i) {
    const P& p = classic[classic.size() - 11 + i];
    EXPECT_EQ((std::pair{p.X, p.Y}), face[i]);
    EXPECT_EQ(p.C, defaultBody.ink);
  }
  // The first cell of "classic" is row 0 column 4.
  EXPECT_EQ(classic[0], (P{4, 0, defaultBody.fur}));
  // Without a fur item the fur cells are flat, whatever the colours came from.
  auto tiger = item("species", "body_cat");
  tiger.Draw.Pat = "tiger";
  auto flat = RenderBody(nullptr, FurColors(&tiger), nullptr, 0);
  for (size_t i = 0; i + 11 < flat.size(); ++i)
    if (classic[i].C == defaultBody.fur) {
      EXPECT_EQ(flat[i].C, tiger.palC(0));
    }
  auto striped = RenderBody(nullptr, FurColors(&tiger), &tiger, 0);
  EXPECT_NE(striped, flat);
}

TEST(Aura, Rings) {
  const std::vector<std::string> dot = {"...", ".#."};
  auto r1 = ring(dot, 1);
  EXPECT_EQ(r1.size(), 8u) << "diagonals included";
  auto r2 = ring(dot, 2);
  EXPECT_EQ(r2.size(), 16u);
  for (const auto& c : r2) EXPECT_EQ(std::max(std::abs(c.x - 1), std::abs(c.y - 1)), 2);
  EXPECT_TRUE(ring(dot, 0).empty());
  EXPECT_TRUE(ring(dot, -3).empty());
}

TEST(Aura, Styles) {
  auto unknown = item("aura", "aura_nope");
  auto none = renderAura(unknown, at(1));
  EXPECT_TRUE(none.back.empty() && none.front.empty());

  auto bolt = item("aura", "aura_bolt");
  for (double t : {0.0, 0.05, 0.14}) {
    auto b = renderAura(bolt, at(t));
    EXPECT_TRUE(b.back.empty() && b.front.empty()) << t;
  }
  EXPECT_FALSE(renderAura(bolt, at(0.2)).back.empty());

  // An empty but present body: no silhouette, so the glow has nothing to surround.
  std::vector<std::string> empty;
  Env e = at(1);
  e.Body = &empty;
  auto glow = renderAura(item("aura", "aura_glow"), e);
  EXPECT_TRUE(glow.back.empty());

  // Columns without body cells: row 3 inside the body's width, row 6 beside it.
  std::vector<std::string> narrow(12, std::string(15, '.'));
  for (auto& r : narrow) r[7] = '#';
  e.Body = &narrow;
  auto flame = renderAura(item("aura", "aura_flame"), e);
  for (const auto& p : flame.back) {
    if (p.X == 3) {
      EXPECT_TRUE(p.Y >= 0 && p.Y <= 2) << p.Y;
    }
    if (p.X == 15 && p.Y <= 5 && p.Y != 4) {
      EXPECT_TRUE(p.Y >= 3) << p.Y;
    }
  }

  // A sparkle's centre never lies on the body.
  auto sparkle = item("aura", "aura_sparkle");
  const auto& classic = bodyTpls().at("classic");
  for (double t = 0; t < 5; t += 0.05)
    for (const auto& p : renderAura(sparkle, at(t)).front)
      if (p.C == 0xFFFFFF) {
        EXPECT_FALSE(solidAt(classic, p.X, p.Y));
      }
}

TEST(Trail, ParticlePlaces) {
  auto stars = item("trail", "trail_pixels");
  // Idle: three motes at -2, 15 and -3 whatever the side.
  for (bool left : {false, true}) {
    std::set<int64_t> xs;
    for (double t = 0; t < 3; t += 0.1)
      for (const auto& p : TrailParticles(&stars, at(t, false, left))) xs.insert(p.X);
    EXPECT_EQ(xs, (std::set<int64_t>{-3, -2, 15})) << left;
  }
  for (double t = 0; t < 3; t += 0.1) {
    for (const auto& p : TrailParticles(&stars, at(t, true, false))) EXPECT_TRUE(p.X <= -1 && p.X >= -6);
    for (const auto& p : TrailParticles(&stars, at(t, true, true))) EXPECT_TRUE(p.X >= 15 && p.X <= 20);
  }
  auto paws = item("trail", "trail_paws");
  for (double t = 0; t < 3; t += 0.07) {
    auto px = TrailParticles(&paws, at(t, true));
    EXPECT_LE(px.size(), 5u * 3);
    for (const auto& p : px) EXPECT_TRUE(p.Y == 10 || p.Y == 11 || p.Y == 12) << p.Y;
  }
  // An unknown style draws nothing.
  auto odd = item("trail", "trail_unknown");
  EXPECT_TRUE(TrailParticles(&odd, at(1)).empty());
  EXPECT_TRUE(TrailParticles(nullptr, at(1)).empty());
}

// Every item of the built-in catalogue, at several moments, walking and standing: the sanitizer
// build catches undefined behaviour, and nothing lands far from the mascot.
TEST(Catalogue, EveryItemRenders) {
  auto parsed = Parse(CatalogDoc());
  ASSERT_TRUE(parsed.db) << parsed.err;
  size_t drawn = 0;
  for (const auto& it : parsed.db->Items)
    for (double t : {0.0, 0.7, 3.3, 11.9}) {
      Env e = at(t, t > 1, t > 5);
      auto out = Render(&it, e);
      drawn += !out.back.empty() || !out.front.empty();
      for (const auto* list : {&out.back, &out.front})
        for (const auto& p : *list)
          ASSERT_TRUE(p.X >= -40 && p.X <= 55 && p.Y >= -40 && p.Y <= 50) << it.ID << " at " << p.X << "," << p.Y;
      if (it.Slot == "fur" || it.Slot == "species") {
        auto c = FurColors(&it);
        auto body = RenderBody(&e.rows(), c, &it, t);
        ASSERT_GT(body.size(), 11u) << it.ID;
        EXPECT_EQ(body.back().C, c.ink) << it.ID;
        auto fx = BodyFX(&it, e);
        for (const auto* list : {&fx.back, &fx.front})
          for (const auto& p : *list) ASSERT_TRUE(p.X >= -40 && p.X <= 55 && p.Y >= -40 && p.Y <= 50) << it.ID;
      }
      if (it.Slot == "title") {
        EXPECT_FALSE(RenderTitleIcon(it, t).empty()) << it.ID;
      }
    }
  EXPECT_GT(drawn, 0u);
}

// Bad recipes: empty or ragged rows, unknown names, no palette, huge origins. Ragged rows draw
// just their letters, an unknown template with no rows draws nothing of its own, every pixel has
// a plain colour, and a huge origin moves the rows without wrapping them.
TEST(Render, BadRecipes) {
  const int64_t huge = int64_t(1) << 40;
  const struct {
    const char* slot;
    size_t rowCells;  // what the ragged rows add: one cell of the short row, eight of the long
    size_t unknown;   // what an unknown template without rows draws
  } cases[] = {
      {"head", 9, 0},  {"face", 9, 0},   {"neck", 9, 0}, {"back", 9, 0},
      {"aura", 0, 0},  {"trail", 0, 0},  {"frame", 0, 0},
      {"emote", 9, 80},  // the plain speech bubble stands in for an unknown picture
  };
  auto cells = [](const fxLists& l) { return l.back.size() + l.front.size(); };
  for (const auto& c : cases) {
    auto ragged = item(c.slot, "", {}, {});
    ragged.Draw.Px = {"", "A", "AAAAAAAA", ""};
    auto bare = item(c.slot, "", {}, {});
    auto unknown = item(c.slot, "nothing at all", {}, {});
    auto far = item(c.slot, "zzz", {"orbit", "glow", "sparkle", "flutter", "bob"}, {});
    far.Draw.Ox = huge;
    far.Draw.Oy = -huge;
    far.Draw.Px = {"ABC"};
    far.Draw.Mirror = true;
    far.Draw.Front = {"", "bbbbbbbbbbbbbbbbbbbbbbb"};
    for (double t : {0.0, 1.7}) {
      EXPECT_EQ(cells(Render(&ragged, at(t, true))), cells(Render(&bare, at(t, true))) + c.rowCells) << c.slot;
      EXPECT_EQ(cells(Render(&unknown, at(t, true))), c.unknown) << c.slot;
      for (const Item* it : {&ragged, &unknown, &far}) {
        auto out = Render(it, at(t, true));
        for (const auto* list : {&out.back, &out.front})
          for (const auto& p : *list) {
            EXPECT_LE(p.C, 0xFFFFFFu) << c.slot << " " << it->Draw.Tpl;
            ASSERT_TRUE(p.X >= -huge - 64 && p.X <= huge + 64 && p.Y >= -huge - 64 && p.Y <= huge + 64)
                << c.slot << " " << it->Draw.Tpl << " at " << p.X << "," << p.Y;
          }
      }
    }
  }
}

// The farthest a catalogue item may draw (the parse bounds), through every effect: the sanitizer
// build catches overflow, and the pixels stay near where the rows are.
TEST(Render, OwnRowsAtTheBoundsThroughEveryEffect) {
  std::vector<std::string> names = {"flutter", "bob", "glow", "sparkle"};
  for (auto n : pixelFXNames.names) names.emplace_back(n);
  for (auto n : surroundFXNames.names) names.emplace_back(n);
  const std::vector<std::string> rows(maxOwnRows, std::string(maxOwnCols, 'A'));
  const int64_t far = maxOwnOffset + int64_t(maxOwnCols) + 40;
  for (const char* slot : {"head", "back"})
    for (int64_t o : {-maxOwnOffset, maxOwnOffset})
      for (const auto& name : names) {
        auto it = item(slot, "", {name});
        it.Draw.Px = it.Draw.Front = rows;
        it.Draw.Ox = o;
        it.Draw.Oy = -o;
        it.Draw.Mirror = o > 0;
        for (double t : {0.3, 2.9}) {
          auto out = Render(&it, at(t, true));
          for (const auto* list : {&out.back, &out.front})
            for (const auto& p : *list)
              ASSERT_TRUE(p.X >= -far && p.X <= far && p.Y >= -far && p.Y <= far) << slot << " " << name;
        }
      }
}
