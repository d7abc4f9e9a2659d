// Effect clock and day-night tint.
#include "itemart/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/fx.h"

namespace itemart {

// Hour = (3t + 10) mod 24, so the demo day starts at 10:00 and gains three hours a second; for
// example, t = 5 gives 25 mod 24 = 1, or 01:00.
double demoHour(double t) { return std::fmod(3 * t + 10, 24.0); }

// A plain pointer: constant-initialised, so it is set before any other code of the program runs.
hourFn HourFunc = demoHour;

// The order of the tests matters: the first one takes 21:00 to 24:00 before the evening ramp is
// tried. For example, h = 6 gives (7 - 6) * 0.5 = 0.5, h = 20 gives 0.5, and 07:00 to 19:00 gives
// 0.
double nightFactor(double h) {
  if (h >= 21 || h < 5) return 1;
  if (h < 7) return (7 - h) * 0.5;
  if (h >= 19) return (h - 19) * 0.5;
  return 0;
}

double duskFactor(double h) {
  // Distance to the nearer of 6.5 and 19.5, scaled so 1.5 hours away reaches 0 and clamped there.
  // For example, h = 6 gives 1 - 0.5 / 1.5 ≈ 0.67, and h = 12 gives 1 - 5.5 / 1.5 < 0, so 0.
  return std::max(0.0, 1 - std::min(std::fabs(h - 6.5), std::fabs(h - 19.5)) / 1.5);
}

// The night step runs before the dusk step, so the orange of dusk is laid over a colour already
// darkened. For example, at h = 6, n = 0.5 and d ≈ 0.67, so the night weight is 0.4 and the orange
// weight is about 0.19. Only full day, where both factors are 0, gets the slight white lift.
uint32_t dayTint(uint32_t c, double h) {
  double n = nightFactor(h), d = duskFactor(h);
  if (n > 0) {
    // The night look: first darkened toward black, then pulled toward a deep blue; c is then
    // blended toward it by up to 0.8 at full night.
    uint32_t night = Mix(Mix(c, 0x000000, 0.35), 0x1A2258, 0.45);
    c = Mix(c, night, 0.8 * n);
  }
  if (d > 0) c = Mix(c, 0xFF9A50, 0.28 * d);
  if (n == 0 && d == 0) c = Mix(c, 0xFFFFFF, 0.06);
  return c;
}

// Degrees go to radians. At 0 degrees, cos = 1 and sin = 0, and the matrix is the identity (row 0
// is 0.213 + 0.787, 0, 0). Every row's constants sum to 1 and its cos and sin terms sum to 0 at
// any angle, so greys come out unchanged.
mat3 hueMat(double deg) {
  double a = deg * std::numbers::pi / 180;
  double co = std::cos(a), si = std::sin(a);
  return {
      0.213 + co * 0.787 - si * 0.213, 0.715 - co * 0.715 - si * 0.715, 0.072 - co * 0.072 + si * 0.928,
      0.213 - co * 0.213 + si * 0.143, 0.715 + co * 0.285 + si * 0.140, 0.072 - co * 0.072 - si * 0.283,
      0.213 - co * 0.213 - si * 0.787, 0.715 - co * 0.715 + si * 0.715, 0.072 + co * 0.928 + si * 0.072,
  };
}

uint32_t applyMat(const mat3& m, uint32_t c) {
  auto ch = (RGB)(c);
  double R = ch.r, G = ch.g, B = ch.b;
  // Each output channel is one row of m dotted with (R, G, B). For saturated inputs the sums can
  // fall outside 0..255; they are passed to mk as doubles, unrounded.
  return mk(m[0] * R + m[1] * G + m[2] * B, m[3] * R + m[4] * G + m[5] * B, m[6] * R + m[7] * G + m[8] * B);
}

// ---- Auras --------------------------------------------------------------------------------------

namespace {

constexpr double pi = std::numbers::pi;
// Goes through uint64 so that negatives wrap instead of being undefined, e.g. -1 becomes
// 0xFFFFFFFF, and hash inputs agree on every platform.
constexpr uint32_t w32(int64_t v) { return uint32_t(uint64_t(v)); }
// Tests the low bit, so negatives work too: -3 counts as odd, where -3 % 2 would give -1.
constexpr bool odd(int64_t v) { return (uint64_t(v) & 1u) != 0; }

struct palette3 {
  uint32_t A, B, C;
  // Picks by i % 3; for example, i = 4 gives B. A negative i gives a negative remainder and falls
  // through to C.
  uint32_t cycle(int64_t i) const { return i % 3 == 0 ? A : i % 3 == 1 ? B : C; }
};

palette3 paletteOf(const Item& it) { return {it.palC(0), it.palC(1), it.palC(2)}; }

// The silhouette of the aura renderer: the caller's rows, or the "classic" body when none are given.
const std::vector<std::string>& silhouetteRows(const Env& env) {
  return env.Body ? *env.Body : bodyTpls().at("classic");
}

void push(std::vector<P>& out, int64_t x, int64_t y, uint32_t c) { out.push_back({x, y, c}); }

}  // namespace

// Returns the empty cells whose nearest solid cell is exactly r steps away, counting diagonal
// steps as one. For r = 1 this means any free cell touching the body in its 3x3 neighbourhood; for
// r >= 2, cells already within r - 1 are removed, leaving a band one cell wide. The scan covers a
// 15 by 12 body area (x 0..14, y 0..11) widened by r on each side, and r <= 0 yields nothing.
std::vector<cellXY> ring(const std::vector<std::string>& rows, int64_t r) {
  std::vector<cellXY> out;
  if (r <= 0) return out;
  auto within = [&](int64_t x, int64_t y, int64_t d) {
    for (int64_t dy = -d; dy <= d; ++dy)
      for (int64_t dx = -d; dx <= d; ++dx)
        if (solidAt(rows, x + dx, y + dy)) return true;
    return false;
  };
  for (int64_t y = -r; y <= 11 + r; ++y)
    for (int64_t x = -r; x <= 14 + r; ++x) {
      if (solidAt(rows, x, y)) continue;
      if (within(x, y, r) && (r < 2 || !within(x, y, r - 1))) out.push_back({x, y});
    }
  return out;
}

// Handles the remaining aura templates, using the environment's rows rather than the silhouette
// fallback. A template that matches none of them returns empty lists.
fxLists aura2(const Item& it, const Env& env) {
  fxLists out;
  const auto [A, B, C] = paletteOf(it);
  const auto& rows = env.rows();
  const double t = env.T;
  const std::string& tpl = it.Draw.Tpl;
  if (tpl == "aura_halo") {
    // Twenty points on a flat ellipse (radii 5 and 1.2) centred at (7, -3), above the head. Points
    // with positive sine lie on the lower, nearer half and go in front; the far half goes behind,
    // darkened.
    for (int k = 0; k < 20; ++k) {
      double a = 2 * pi * k / 20;
      int64_t x = iround(5 * std::cos(a)) + 7, y = iround(1.2 * std::sin(a)) - 3;
      uint32_t c = Mix(A, B, std::sin(2 * a + 3 * t) * 0.5 + 0.5);
      if (std::sin(a) > 0) push(out.front, x, y, c);
      else push(out.back, x, y, Dark(c, 0.15));
    }
    // A single bright spark circles the halo at 2.5 radians a second.
    push(out.front, iround(5 * std::cos(2.5 * t)) + 7, iround(1.2 * std::sin(2.5 * t)) - 3, Light(C, 0.6));
    if (std::sin(2 * t) > 0.3)
      for (cellXY p : {cellXY{6, -5}, cellXY{8, -5}, cellXY{7, -6}}) push(out.back, p.x, p.y, Light(C, 0.4));
  } else if (tpl == "aura_runes") {
    static const char* glyphs[6][3] = {{"#.#", ".#.", "#.#"}, {"##.", "#.#", "##."}, {"#..", "##.", "#.#"},
                                       {".#.", "###", ".#."}, {"###", "#..", "#.."}, {"#.#", "###", "#.#"}};
    for (int k = 0; k < 6; ++k) {
      // Six runes 60 degrees apart circle on an 11 by 7 ellipse at 0.9 radians a second; (ox, oy)
      // is each glyph's top-left cell.
      double a = 0.9 * t + pi * k / 3;
      int64_t ox = iround(11 * std::cos(a)) + 6, oy = iround(7 * std::sin(a)) + 4;
      uint32_t c = Mix(A, B, std::sin(3 * t + k) * 0.5 + 0.5);
      // One rune at a time is highlighted, and the highlight moves to the next rune every half
      // second.
      if ((k + toInt(2 * t)) % 6 == 0) c = Light(C, 0.5);
      bool near = std::sin(a) > 0;
      for (int gy = 0; gy < 3; ++gy)
        for (int gx = 0; gx < 3; ++gx) {
          // Only '#' cells are drawn, and any cell that falls on the body is skipped so the rune
          // seems to pass behind it.
          if (glyphs[k][gy][gx] != '#' || solidAt(rows, ox + gx, oy + gy)) continue;
          if (near) push(out.front, ox + gx, oy + gy, c);
          else push(out.back, ox + gx, oy + gy, Dark(c, 0.2));
        }
    }
  } else if (tpl == "aura_crystals") {
    static constexpr cellXY anchors[5] = {{-4, 2}, {17, 1}, {-3, 9}, {16, 8}, {7, -6}};
    const uint32_t cols[5] = {A, B, C, A, B};
    for (int k = 0; k < 5; ++k) {
      // Five fixed anchors around the body, each bobbing up or down by at most one cell (the
      // rounded sine), out of step with one another.
      int64_t ax = anchors[k].x, ay = anchors[k].y + iround(std::sin(2 * t + 1.3 * k));
      uint32_t c = cols[k];
      push(out.front, ax, ay - 1, Light(c, 0.55));
      push(out.front, ax - 1, ay, c);
      push(out.front, ax, ay, c);
      push(out.front, ax + 1, ay, Dark(c, 0.2));
      push(out.front, ax, ay + 1, Dark(c, 0.2));
      push(out.front, ax, ay + 2, Dark(c, 0.4));
      // A white glint on one crystal at a time, moving to the next every third of a second.
      if ((k + toInt(3 * t)) % 5 == 0) push(out.front, ax + 1, ay - 2, 0xFFFFFF);
    }
  } else if (tpl == "aura_wisps") {
    const uint32_t cols[4] = {A, B, C, A};
    for (int k = 0; k < 4; ++k) {
      // Each wisp's head follows its own curve. Its tail sits 0.3 radians earlier on both sines,
      // behind the body; a wisp whose head falls on the body is left out entirely.
      int64_t x = iround(11 * std::sin(1.7 * k + 0.8 * t) + 7), y = iround(7 * std::sin(1.3 * t + 2.3 * k) + 5);
      if (solidAt(rows, x, y)) continue;
      uint32_t c = cols[k];
      push(out.back, iround(11 * std::sin(1.7 * k + 0.8 * t - 0.3) + 7),
           iround(7 * std::sin(1.3 * t + 2.3 * k - 0.3) + 5), Dark(c, 0.35));
      push(out.front, x, y, Light(c, 0.4));
      push(out.front, x + 1, y, c);
      push(out.front, x, y + 1, c);
    }
  }
  return out;
}

fxLists renderAura(const Item& it, const Env& env) {
  fxLists out;
  const palette3 pal = paletteOf(it);
  const auto [A, B, C] = pal;
  // The seed comes from the item ID, so the hashed choices below stay the same from frame to frame
  // for a given item.
  const uint32_t seed = strSeed(it.ID);
  const double t = env.T;
  const auto& sil = silhouetteRows(env);
  const std::string& tpl = it.Draw.Tpl;
  auto body = [&](int64_t x, int64_t y) { return solidAt(sil, x, y); };

  if (tpl == "aura_glow") {
    // The inner ring carries a colour wave that runs along the diagonal (x + y).
    for (auto c : ring(sil, 1)) push(out.back, c.x, c.y, Mix(A, B, std::sin(3 * t + 0.45 * double(c.x + c.y)) * 0.5 + 0.5));
    // The outer ring shows while sin(2t) > -0.2, and only on every third diagonal cell, marching
    // with 4t.
    if (std::sin(2 * t) > -0.2)
      for (auto c : ring(sil, 2))
        if ((c.x + c.y + toInt(4 * t)) % 3 == 0) push(out.back, c.x, c.y, Light(B, 0.3));
  } else if (tpl == "aura_orbit") {
    const uint32_t cols[4] = {A, B, C, A};
    for (int k = 0; k < 4; ++k) {
      // Four 2x2 motes 90 degrees apart on a 10 by 3.5 ellipse around (7, 6). The tail cell lags
      // 0.35 radians, and the lower half of the path (sin > 0) is drawn in front.
      double a = 2.2 * t + k * pi / 2;
      int64_t x = iround(10 * std::cos(a)) + 7, y = iround(3.5 * std::sin(a)) + 6;
      int64_t tx = iround(10 * std::cos(a - 0.35)) + 7, ty = iround(3.5 * std::sin(a - 0.35)) + 6;
      uint32_t c = cols[k];
      auto& to = std::sin(a) > 0 ? out.front : out.back;
      push(to, x, y, c);
      push(to, x + 1, y, c);
      push(to, x, y + 1, c);
      push(to, x + 1, y + 1, Light(c, 0.4));
      push(to, tx, ty, Dark(c, 0.35));
    }
  } else if (tpl == "aura_flame") {
    const int64_t f9 = toInt(9 * t);
    for (int64_t x = -1; x <= 15; ++x) {
      // If a column has no solid cell, its flames start at row 3 inside the body width and row 6
      // beside it. Otherwise the first solid row found from the top becomes the column's top.
      int64_t top = (x >= 0 && x <= 14) ? 3 : 6;
      for (size_t y = 0; y < sil.size(); ++y)
        if (solidAt(sil, x, int64_t(y))) {
          top = int64_t(y);
          break;
        }
      uint32_t h = hash32(977u * w32(x) + 131u * w32(f9) + seed);
      // Odd columns get 1 to 3 tongue cells and even columns 0 to 2, re-rolled nine times a second
      // through f9.
      int64_t n = odd(x) ? h % 3 + 1 : h % 3;
      const uint32_t cols[3] = {A, B, C};
      // The tongue stacks upward from just above the top, in the colours A, B, C.
      for (int64_t l = 1; l <= n; ++l) push(out.back, x, top - l, cols[l - 1]);
    }
    for (int64_t y = 4; y <= 10; y += 2) {
      // Side licks sit on rows 4, 6, 8 and 10; b pushes each one a further cell outward on about
      // half the ticks.
      int64_t b = hash32(31u * w32(y) + 17u * w32(toInt(8 * t)) + seed) & 1u;
      push(out.back, -1 - b, y, B);
      push(out.back, 15 + b, y, B);
      push(out.back, -1, y + 1, A);
      push(out.back, 15, y + 1, A);
    }
  } else if (tpl == "aura_sparkle") {
    for (int i = 0; i < 8; ++i) {
      uint32_t h = hash32(seed + 7919u * uint32_t(i));
      // A fixed spot per sparkle, taken from the seed: x in -3..17 and y in -3..13; for example, h
      // % 21 = 10 gives x = 7. A spot on the body is moved to x in -3..-1, left of the body.
      int64_t x = int64_t(h % 21) - 3, y = int64_t((h / 21) % 17) - 3;
      if (body(x, y)) x = int64_t((h / 7) % 3) - 3;
      uint32_t c = pal.cycle(i);
      // Each sparkle's phase is offset by 1/8. From 0 to 0.25 it is a dot, up to 0.5 a cross with
      // a white centre, up to 0.65 a light dot, and for the rest of the cycle nothing.
      double p = frac(0.9 * t + 0.125 * i);
      if (p < 0.25) {
        push(out.front, x, y, c);
      } else if (p < 0.5) {
        push(out.front, x, y, 0xFFFFFF);
        push(out.front, x - 1, y, c);
        push(out.front, x + 1, y, c);
        push(out.front, x, y - 1, c);
        push(out.front, x, y + 1, c);
      } else if (p < 0.65) {
        push(out.front, x, y, Light(c, 0.5));
      }
    }
  } else if (tpl == "aura_ring") {
    // A step of 0.18 gives 35 samples of a 9.5 by 1.5 ellipse at the feet (y around 12). Some
    // neighbouring samples round to the same cell.
    for (double a = 0; a < 2 * pi; a += 0.18) {
      int64_t x = iround(9.5 * std::cos(a)) + 7, y = iround(1.5 * std::sin(a)) + 12;
      push(std::sin(a) > 0 ? out.front : out.back, x, y, Mix(A, B, std::sin(3 * a + 4 * t) * 0.5 + 0.5));
    }
    static constexpr int64_t motes[4] = {-1, 3, 11, 15};
    for (int k = 0; k < 4; ++k) {
      double p = frac(0.7 * t + 0.25 * k);
      // The motes climb from y = 12 toward y = 1 as p goes from 0 to 1, lightening as they rise.
      push(out.back, motes[k], 12 - toInt(12 * p), Light(C, p));
    }
  } else if (tpl == "aura_bolt") {
    // The bolts vanish on one tick in five of a seven-per-second clock, which gives the flicker.
    if (toInt(7 * t) % 5 != 0) {
      const int64_t f12 = toInt(12 * t);
      for (int64_t base : {int64_t(-2), int64_t(16)}) {
        int64_t x = base;
        for (int64_t l = 1; l <= 10; ++l) {
          // Every third row is white, offset by f12, so a pulse runs up the bolt.
          push(out.back, x, l, (f12 + l) % 3 == 0 ? 0xFFFFFF : A);
          uint32_t h = hash32(w32(base) + 13u * w32(l) + 7u * w32(f12) + seed);
          // The jitter is decided after the push, so it moves the next row. b depends only on l,
          // and the left bolt steps to -3 or -2 while the right one steps to 16 or 17, so the
          // jitter only ever moves outward.
          if ((h & 1u) == 0) {
            int64_t b = hash32(w32(l)) & 1u;
            x = base == -2 ? base + b - 1 : base + b;
          }
        }
      }
      for (cellXY p : {cellXY{3, -2}, cellXY{4, -1}, cellXY{11, -1}, cellXY{12, -2}}) push(out.back, p.x, p.y, B);
    }
  } else if (tpl == "aura_hearts" || tpl == "aura_snow" || tpl == "aura_bubbles" || tpl == "aura_petals") {
    static constexpr int64_t cols[7] = {-3, -1, 15, 17, 7, 2, 12};
    const bool falls = tpl == "aura_snow" || tpl == "aura_petals";
    for (int k = 0; k < 5; ++k) {
      // The column is picked from seven candidates by the seed and k, so each particle keeps its
      // lane for a given item.
      int64_t x = cols[hash32(seed + 104729u * uint32_t(k)) % 7];
      // p is each particle's progress, staggered by fifths. Falling styles run y from -4 down to
      // 12 with a sideways sway; rising styles run from 12 up to -4.
      double p = frac(0.45 * t + k / 5.0);
      int64_t y;
      if (falls) {
        x += iround(1.2 * std::sin(2 * t + k));
        y = toInt(17 * p) - 4;
      } else {
        y = 12 - toInt(17 * p);
      }
      // A particle is skipped if its cell or the cell to its right is on the body.
      if (body(x, y) || body(x + 1, y)) continue;
      uint32_t c = pal.cycle(k);
      auto& f = out.front;
      if (tpl == "aura_hearts") {
        for (cellXY d : {cellXY{-1, 0}, cellXY{1, 0}, cellXY{-1, 1}, cellXY{0, 1}, cellXY{1, 1}, cellXY{0, 2}})
          push(f, x + d.x, y + d.y, c);
      } else if (tpl == "aura_snow") {
        push(f, x, y, 0xFFFFFF);
        push(f, x - 1, y, c);
        push(f, x + 1, y, c);
        push(f, x, y - 1, c);
        push(f, x, y + 1, c);
      } else if (tpl == "aura_bubbles") {
        push(f, x, y, c);
        push(f, x + 1, y + 1, c);
        push(f, x, y + 2, c);
        push(f, x - 1, y + 1, c);
      } else {
        push(f, x, y, c);
        push(f, x + 1, y, Light(c, 0.4));
        push(f, x, y + 1, Dark(c, 0.2));
      }
    }
  } else if (tpl == "aura_matrix") {
    static constexpr int64_t xs[6] = {-3, -2, -1, 15, 16, 17};
    for (int k = 0; k < 6; ++k) {
      uint32_t h = hash32(uint32_t(k) + seed);
      // speed ranges over 0.6..1.27 from the hash. head runs 0..19, and the three tail cells
      // behind it are drawn only while head - l lies in 0..16, shifted up by 4 rows. The head is
      // light, and the tail darkens by 0.22 per step.
      double speed = (h % 5) / 6.0 + 0.6;
      int64_t head = toInt(frac(0.37 * k + speed * t) * 20);
      for (int64_t l = 0; l <= 3; ++l)
        if (head - l >= 0 && head - l <= 16)
          push(out.back, xs[k], head - l - 4, l == 0 ? Light(A, 0.6) : Dark(A, 0.22 * double(l)));
    }
  } else if (tpl == "aura_fx") {
    for (int k = 0; k < 18; ++k) {
      double a = 2 * pi * k / 18;
      // Eighteen dots on a 10 by 8 ellipse around (7, 5), each cycling through the palette, with
      // any dot on the body skipped.
      int64_t x = iround(10 * std::cos(a)) + 7, y = iround(8 * std::sin(a)) + 5;
      if (!body(x, y)) push(out.back, x, y, pal.cycle(k));
    }
  } else {
    // Templates not handled here are tried by aura2; an unknown one ends there with empty lists.
    return aura2(it, env);
  }
  return out;
}

// ---- Trails -------------------------------------------------------------------------------------

namespace {

struct trailGlyph {
  std::string_view name;
  int64_t dx, dy;  // origin relative to the particle
  std::vector<std::string> rows;
};

// Styles drawn as one glyph in the faded colour.
const std::vector<trailGlyph>& trailGlyphs() {
  // Built once, on the first call, and reused.
  static const std::vector<trailGlyph> t = {
      {"trail_snow", -1, -1, {"#.#", ".+.", "#.#"}},
      {"trail_notes", 0, -2, {".##", ".#.", "##."}},
      {"trail_stars", -1, -1, {".#.", "###", "#.#"}},
      {"trail_coins", 0, -1, {"+#", "#-"}},
      {"trail_flame", 0, -1, {"+.", "##", "-#"}},
      {"trail_hearts", -1, 0, {"#.#", "###", ".#."}},
      {"trail_leaves", 0, 0, {".+", "#-"}},
      {"trail_bubbles", 0, -1, {".+.", "#.#", ".#."}},
      {"trail_rainbow", 0, 0, {"##"}},
      {"trail_drops", 0, -1, {".+.", "###", ".#."}},
      {"trail_moons", 0, -1, {".##", "#..", ".##"}},
      {"trail_runes", 0, -2, {"#.#", "##.", "#.#"}},
      {"trail_bolts", 0, -2, {".#", "#.", "##", ".#", "#."}},
      {"trail_candy", -1, 0, {"-#+#-"}},
      {"trail_ghosts", -1, -2, {".#.", "#+#", "###", "#.#"}},
      {"trail_cookies", 0, -1, {"##", "#-"}},
      {"trail_crystals", 0, -2, {".+.", "###", "#-#", ".#."}},
      {"trail_feathers", 0, -1, {"..#", ".#+", "#.."}},
  };
  return t;
}

void append(std::vector<P>& out, const std::vector<P>& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

std::vector<P> TrailParticles(const Item* it, const Env& env) {
  std::vector<P> out;
  // A null item gives no trail.
  if (!it) return out;
  const palette3 pal = paletteOf(*it);
  const std::string& tpl = it->Draw.Tpl;
  const double t = env.T;
  const int n = env.Moving ? 5 : 3;
  // When facing left the trail starts at column 15, just past the body's right edge, and runs
  // right (sign = +1); otherwise it starts at -1 and runs left.
  const int64_t base = env.Left ? 15 : -1, sign = env.Left ? 1 : -1;
  const trailGlyph* glyph = nullptr;
  // A plain search by name; styles not in the table are handled by the branches below.
  for (const auto& g : trailGlyphs())
    if (g.name == tpl) glyph = &g;
  for (int i = 0; i < n; ++i) {
    // w is each particle's age, from 0 to 1, staggered by i / n and advancing 0.9 per second. It
    // sets both the distance travelled and the fading.
    double w = frac(double(i) / n + 0.9 * t);
    int64_t x, y;
    if (env.Moving) {
      // A moving particle drifts up to five cells out and two rows up. For example, facing left
      // with w = 0.5, x = 3 * 1 + 15 = 18 and y = 10 - 1 = 9.
      x = toInt(6 * w) * sign + base;
      y = 10 - toInt(3 * w);
    } else {
      // At rest the particles rise from row 11 to row 7 in three fixed columns, two on the left
      // and one on the right.
      static constexpr int64_t idle[3] = {-2, 15, -3};
      x = idle[i % 3];
      y = 11 - toInt(5 * w);
    }
    // Rainbow particles sit 55 degrees of hue apart, and the hue turns 200 degrees a second.
    uint32_t D = tpl == "trail_rainbow" ? HSV(55.0 * i + 200 * t, 0.6, 0.97) : pal.cycle(i);
    uint32_t F = Mix(D, Light(D, 0.7), 0.8 * w);
    if (glyph) {
      append(out, shape(x + glyph->dx, y + glyph->dy, F, glyph->rows));
    } else if (tpl == "trail_paws") {
      if (env.Moving) {
        // Paw prints skip the oldest fifth of the cycle. They alternate between rows 11 and 10 and
        // step outward at odd offsets 1, 3, 5... from base.
        if (w > 0.8) continue;
        y = 11 - (i % 2);
        x = (2 * i + 1) * sign + base;
      }
      append(out, shape(x, y, Dark(pal.A, 0.4 * w), {"#.#", ".#."}));
    } else if (tpl == "trail_pixels") {
      // A hash re-rolled six times a second hides about one particle in three.
      if (hash32(w32(toInt(6 * t) + i)) % 3 != 0) push(out, x, y, F);
    } else if (tpl == "trail_sparkle") {
      if (w < 0.5) append(out, shape(x - 1, y - 1, F, {".+.", "+#+", ".+."}));
      else push(out, x, y, F);
    } else if (tpl == "trail_dust") {
      append(out, shape(x, y, Mix(F, 0xD8C8A0, w), {"+.#", ".#."}));
    } else if (tpl == "trail_embers") {
      uint32_t h = hash32(w32(7 * i + toInt(9 * t)));
      int64_t ey = y - toInt(3 * w);
      if (h & 1u) {
        push(out, x, ey, F);
        push(out, x, ey + 1, Dark(F, 0.3));
      } else {
        push(out, x, ey, Light(F, 0.3));
      }
    } else if (tpl == "trail_confetti") {
      const uint32_t cols[4] = {pal.A, pal.B, pal.C, 0xFAC83C};
      uint32_t c = cols[((i + toInt(5 * t)) % 4 + 4) % 4];  // any t, even a negative one
      push(out, x, y, c);
      // The second cell alternates between below and beside the first.
      if (odd(toInt(8 * t + i))) push(out, x, y + 1, Dark(c, 0.2));
      else push(out, x + 1, y, Dark(c, 0.2));
    }
  }
  // Item effects run only when the item has animations. back = true lets cape_wind act, and the
  // surround effects' front cells are placed after the trail's own cells.
  if (it->Anim.empty()) return out;
  pixelFX(*it, out, env, true);
  std::vector<P> front;
  surroundFX(*it, out, front, bodyBox, &env.rows(), {}, env);
  append(out, front);
  return out;
}

}  // namespace itemart
