// Pixel effects on an item's own pixels, flames, lightning, fur colour effects and the body effects.
//
// Every hash argument is formed in 32-bit unsigned arithmetic, so negative coordinates and sums
// wrap the same way on every platform; positions use the package's guarded toInt and iround.
#include "itemart/fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "itemart/effects.h"

namespace itemart {

namespace {

constexpr uint32_t w32(int64_t v) { return uint32_t(uint64_t(v)); }
// Floors before the package's guarded integer conversion, so negative values round down rather
// than toward zero.
int64_t floorI(double v) { return toInt(std::floor(v)); }
// Remainder of v by 4 taken into 0..3.
constexpr int64_t mod4(int64_t v) { return int64_t(uint64_t(v) & 3u); }
constexpr bool odd(int64_t v) { return (uint64_t(v) & 1u) != 0; }

constexpr uint32_t flameBase[4] = {0xE04650, 0xFF8A3C, 0xFAC83C, 0xFFF2B0};

// Every pixel shimmers along a travelling sine, while the top and bottom of each column are
// recorded. Crest cells then sit above the columns where a second sine exceeds 0.45, and a drip
// falls below one column. Only the first 64 columns from minX get crests or drips; top and bot are
// read only where has is set.
void liquid(const Item& it, std::vector<P>& px, const box4& b, uint32_t seed, double t) {
  // Column tops and bottoms for the first 64 columns from the left edge.
  std::array<int64_t, 64> top, bot;
  std::array<bool, 64> has{};
  for (auto& p : px) {
    double s = std::sin(0.9 * double(p.X) - 4 * t + 0.5 * double(p.Y));
    p.C = Mix(p.C, Light(p.C, 0.35), (0.5 * s + 0.5) * 0.55);
    int64_t c = p.X - b.minX;
    if (c < 0 || c >= 64) continue;
    if (!has[size_t(c)]) {
      has[size_t(c)] = true;
      top[size_t(c)] = bot[size_t(c)] = p.Y;
    } else {
      top[size_t(c)] = std::min(top[size_t(c)], p.Y);
      bot[size_t(c)] = std::max(bot[size_t(c)], p.Y);
    }
  }
  int64_t cols = std::min<int64_t>(b.maxX - b.minX + 1, 64);
  uint32_t crest = Light(it.palC(0), 0.3);
  for (int64_t m = 0; m < cols; ++m)
    if (has[size_t(m)] && std::sin(4 * t + 0.9 * double(m)) > 0.45) px.push_back({b.minX + m, top[size_t(m)] - 1, crest});
  double p = 0.5 * t, f = frac(p);
  // One drip per two-second cycle, shown for the first 70% of it. J picks the column once per
  // cycle, and the drip falls from 1 to 5 cells below the column's bottom (toInt(6f) is 0..4).
  if (f < 0.7 && cols > 0) {
    uint32_t J = hash32(w32(toInt(p)) + seed);
    int64_t m = int64_t(J % uint32_t(cols));
    if (has[size_t(m)]) px.push_back({b.minX + m, bot[size_t(m)] + toInt(6 * f) + 1, Light(it.palC(0), 0.15)});
  }
}

void daynight(std::vector<P>& px, const box4& b, double t) {
  double hour = HourFunc(t);
  for (auto& p : px) p.C = dayTint(p.C, hour);
  // Above half night (after 20:00 or before 06:00) two cells are added beside the box; the one at
  // the top right blinks off one tick in three. In full day far from dusk, a glint shows on one
  // half-second tick in four.
  if (nightFactor(hour) > 0.5) {
    if (toInt(3 * t) % 3 != 0) px.push_back({b.maxX + 1, b.minY - 1, 0xFFF6C0});
    px.push_back({b.minX - 2, b.minY + 1, 0xD8E0FF});
  } else if (duskFactor(hour) < 0.3 && toInt(2 * t) % 4 == 0) {
    px.push_back({b.maxX + 1, b.minY - 1, 0xFFF0A0});
  }
}

void hologram(const Item& it, std::vector<P>& px, const box4& b, uint32_t seed, double t) {
  uint32_t tint = Mix(0x6FE8FF, it.palC(0), 0.25);
  int64_t k = toInt(3 * t);
  uint32_t ku = w32(k);
  // A glitch happens in about one third-second tick in three, and only in the first 35% of that
  // tick. It shifts rows g and g + 1 by S (±1 or ±2) and drops about a quarter of the shifted
  // pixels.
  bool glitch = hash32(seed + ku * 0x9E3779B1u) % 3 == 0 && frac(3 * t) < 0.35;
  uint64_t H = uint64_t(b.maxY - b.minY + 1);
  int64_t g = b.minY + int64_t(uint64_t(hash32(seed ^ ku)) % std::max<uint64_t>(H, 1));
  int64_t S = int64_t(hash32(seed + ku) & 1u) + 1;
  if (!(hash32(seed + 7u * ku) & 1u)) S = -S;
  int64_t u = toInt(12 * t);
  size_t n = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    P p = px[i];
    uint32_t c = Mix(p.C, tint, 0.45);
    // Scanlines move 12 rows a second; mod4 keeps negative differences in 0..3.
    int64_t m = mod4(p.Y - u);
    if (m == 0) c = Light(c, 0.45);
    else if (m == 2) c = Dark(c, 0.12);
    if (glitch && (p.Y == g || p.Y == g + 1)) {
      int64_t nx = p.X + S;
      if ((hash32(w32(nx) * 31u + w32(p.Y) * 17u + ku) & 3u) == 0) continue;
      p.X = nx;
    }
    p.C = c;
    // Kept pixels are packed forward in their order, and resize cuts off the dropped ones.
    px[n++] = p;
  }
  px.resize(n);
}

void capeWind(std::vector<P>& px, const box4& b, const Env& env, double t) {
  // Moving, the cape streams away from the direction of travel by 1.6 to 3.2 cells; at rest it
  // sways by up to 0.9. The sway scales with the row's depth r, from 0 at the top to 1 at the
  // bottom.
  double s = env.Moving ? (0.8 * std::sin(7 * t) + 2.4) * (env.Left ? 1 : -1) : 0.9 * std::sin(1.7 * t);
  // At least 1, so a one-row box does not divide by zero.
  double hh = double(std::max<int64_t>(b.maxY - b.minY, 1));
  for (auto& p : px) {
    double r = double(p.Y - b.minY) / hh;
    int64_t y = p.Y;
    p.X += floorI(s * r * (0.25 * std::sin(6 * t + double(y)) + 1) + 0.5);
    // While moving, the bottom fifth (r > 0.8) lifts one row: floor(0.8r + 0.5) is 1 there.
    if (env.Moving && r > 0.8) p.Y -= floorI(0.8 * r + 0.5);
  }
}

// How far the pixel storm scatters at t: 0 while it rests, up to 1 at its height.
double stormPulse(uint32_t seed, double t) { return smoothPulse(frac(t / 3.2 + double(seed % 97) / 97), 0.55); }

void pixelstorm(std::vector<P>& px, uint32_t seed, double t) {
  double s = stormPulse(seed, t);
  uint32_t q = w32(toInt(4 * t));
  for (auto& p : px) {
    // J depends only on position and seed, so each pixel scatters the same way every time. The
    // offsets span -3..3 scaled by s, and y is biased upward by s.
    uint32_t J = hash32(73u * w32(p.X) + 151u * w32(p.Y) + 4096u + seed);
    if (s > 0) {
      p.X += floorI((double(J % 7) - 3) * s * 0.9 + 0.5);
      uint32_t K = J >> 4;
      p.Y += floorI(((double(K % 7) - 3) * 0.9 - 1) * s + 0.5);
      if (J % 3 == 0) p.C = Light(p.C, 0.55 * s);
    } else if (hash32(J + q) % 13 == 0) {
      p.C = Light(p.C, 0.5);
    }
  }
}

void wingsFlap(std::vector<P>& px, double t) {
  static constexpr int64_t steps[6] = {0, 1, 2, 1, 0, -1};
  // The lift steps 0, 1, 2, 1, 0, -1 at nine steps a second. Only pixels outside columns 0..14
  // move, by o * n / 3 where n is the distance from the body's edge. For example, o = 2 and n = 3
  // lift by 2; at o = 2 a pixel with n = 4 also moves in by one column.
  int64_t o = steps[((toInt(9 * t) % 6) + 6) % 6];
  for (auto& p : px) {
    int64_t n;
    if (p.X < 0) n = -p.X;
    else if (p.X >= 15) n = p.X - 14;
    else continue;
    p.Y -= floorI(double(o) * double(n) / 3 + 0.5);
    if (o == 2 && n > 2) p.X += p.X < 0 ? n / 4 : -(n / 4);
  }
}

void crownJewels(std::vector<P>& px, const box4& b, uint32_t seed, double t) {
  int64_t W = b.maxX - b.minX + 1, H = b.maxY - b.minY + 1;
  // A diagonal band sweeps from minX - 3 across W + H + 6 cells. Pixels within 0.6 of it are lit
  // strongly, and those within 1.6 softly.
  double band = frac(0.45 * t + double(seed % 13) / 13) * double(W + H + 6) + double(b.minX - 3);
  for (auto& p : px) {
    double d = std::fabs(double(p.X + (p.Y - b.minY)) - band);
    if (d < 0.6) p.C = Light(p.C, 0.85);
    else if (d < 1.6) p.C = Light(p.C, 0.45);
  }
  int64_t beat = toInt(2.2 * t);
  for (int64_t m = 0; m < 2; ++m) {
    int64_t j = beat + 7 * m;
    // Both sparkles test odd(beat) (7 + 1 is even), so they appear together on even beats. Each
    // picks an existing pixel by hash, and the second pick may land on the first sparkle's cells.
    if (odd(j + m) || px.empty()) continue;
    const P at = px[hash32(w32(j) * 131u + w32(m) + seed) % px.size()];
    px.push_back({at.X, at.Y, 0xFFFFFF});
    px.push_back({at.X - 1, at.Y, 0xFFF0A0});
    px.push_back({at.X + 1, at.Y, 0xFFF0A0});
    px.push_back({at.X, at.Y - 1, 0xFFF0A0});
    px.push_back({at.X, at.Y + 1, 0xFFF0A0});
  }
}

}  // namespace

bool stormAtRest(const Item& it, double t) { return !it.Anim.Has("pixelstorm") || stormPulse(strSeed(it.ID), t) <= 0; }

// An environment holding only the time, with Burst set to 0, for pictures drawn outside a body.
Env timeOnly(double t) {
  Env e;
  e.T = t;
  e.Burst = 0;
  return e;
}

box4 boxOf(const std::vector<P>& px) {
  // No pixels falls back to the 15 by 12 body box.
  if (px.empty()) return {0, 0, 14, 11};
  return bbox(px);
}

void pixelFX(const Item& it, std::vector<P>& px, const Env& env, bool back) {
  if (px.empty() || it.Anim.empty()) return;
  uint32_t seed = strSeed(it.ID);
  double t = env.T;
  // Effects run in the item's order, and the box is recomputed before each one, so cells added by
  // earlier effects widen the area later ones use. cape_wind runs only on the back pass.
  for (const auto& name : it.Anim.names) {
    if (!pixelFXNames.contains(name)) continue;
    box4 b = boxOf(px);
    std::string_view n = name;
    if (n == "flame") flameFrom(px, b.minX, b.minY, b.maxX, b.maxY, seed, it.palC(2), t, nullptr);
    else if (n == "lightning") lightningAt(px, b.minX, b.minY, b.maxX, b.maxY, seed, it.palC(2), t, true);
    else if (n == "liquid") liquid(it, px, b, seed, t);
    else if (n == "daynight") daynight(px, b, t);
    else if (n == "hologram") hologram(it, px, b, seed, t);
    else if (n == "cape_wind") { if (back) capeWind(px, b, env, t); }
    else if (n == "pixelstorm") pixelstorm(px, seed, t);
    else if (n == "wings_flap") wingsFlap(px, t);
    else if (n == "color_cycle") {
      mat3 m = hueMat(70 * t + double(seed % 360));
      for (auto& p : px) p.C = applyMat(m, p.C);
    } else if (n == "crown_jewels") crownJewels(px, b, seed, t);
  }
}

void flameFrom(std::vector<P>& px, int64_t minX, int64_t minY, int64_t maxX, int64_t /*maxY*/, uint32_t seed,
               uint32_t tint, double t, const std::vector<std::string>* rows) {
  std::array<int64_t, 64> top;
  std::array<bool, 64> has{};
  auto note = [&](int64_t c, int64_t y) {
    if (!has[size_t(c)] || y < top[size_t(c)]) top[size_t(c)] = y;
    has[size_t(c)] = true;
  };
  // With rows, the column tops come from the template's non-'.' cells, and the box is reset to the
  // body (x 0..14 from row 0). Otherwise the tops come from the pixels within 64 columns of minX.
  if (rows) {
    for (size_t r = 0; r < rows->size(); ++r) {
      const auto& row = (*rows)[r];
      for (size_t j = 0; j < std::min<size_t>(row.size(), 64); ++j)
        if (row[j] != '.') note(int64_t(j), int64_t(r));
    }
    minX = 0, minY = 0, maxX = 14;
  } else {
    for (const auto& p : px) {
      // Differences of far-apart coordinates wrap instead of overflowing.
      uint64_t c = uint64_t(p.X) - uint64_t(minX);
      if (c < 64) note(int64_t(c), p.Y);
    }
  }
  uint32_t fc[4];
  for (int i = 0; i < 4; ++i) fc[i] = Mix(flameBase[i], tint, 0.22);
  int64_t f = toInt(10 * t);
  int64_t W = maxX - minX + 1;
  int64_t cols = std::min<int64_t>(W, 64);
  for (int64_t i = 0; i < cols; ++i) {
    if (!has[size_t(i)]) continue;
    // The tongue height is 0 to 3, lowered by one on alternating columns and frames; b starts some
    // tongues one colour further up the ramp.
    uint32_t n = hash32(977u * w32(i) + 131u * w32(f) + seed) & 3u;
    if (odd(f + i) && n > 0) --n;
    int64_t b = int64_t(hash32(w32(f + i)) & 1u);
    for (int64_t j = 1; j <= int64_t(n); ++j)
      px.push_back({minX + i, top[size_t(i)] - j, fc[std::min<int64_t>(j - 1 + b, 3)]});
  }
  uint64_t span = uint64_t(std::max<int64_t>(W, 1));
  // Two embers rise five cells above the box over each cycle of 1/1.2 s, blending toward the
  // palest flame colour as they go. Each cycle picks a new column.
  for (int64_t e = 0; e < 2; ++e) {
    double v = 0.5 * double(e) + 1.2 * t, r = frac(v);
    uint32_t m = hash32(31u * w32(e) + seed + 7u * w32(toInt(v)));
    px.push_back({minX + int64_t(uint64_t(m) % span), minY - 2 - toInt(5 * r), Mix(fc[2], fc[3], r)});
  }
}

void lightningAt(std::vector<P>& px, int64_t minX, int64_t minY, int64_t maxX, int64_t /*maxY*/, uint32_t seed,
                 uint32_t tint, double t, bool flash) {
  double u = 2.5 * t, r = frac(u);
  int64_t k = toInt(u);
  // A strike happens in about one 0.4-second tick in three, and lasts for the first 40% of that
  // tick. flash lightens every pixel for only the first 15%.
  if (!(hash32(977u * w32(k) + seed) % 3 == 0 && r <= 0.4)) return;
  if (flash && r < 0.15)
    for (auto& p : px) p.C = Light(p.C, 0.35);
  uint32_t core = Mix(0xFFFFFF, tint, 0.15), glow = Mix(0xFFF27A, tint, 0.4);
  uint64_t span = uint64_t(std::max<int64_t>(maxX - minX + 1, 1));
  int64_t x = minX + int64_t(uint64_t(hash32(w32(k) ^ seed)) % span);
  // The bolt runs down from nine rows above minY, wandering left, right or straight at each row,
  // and forks into glow cells at the bottom.
  for (int64_t y = minY - 9; y <= minY - 1; ++y) {
    px.push_back({x, y, core});
    if (!odd(k + y)) px.push_back({x + 1, y, glow});
    uint32_t w = hash32(13u * w32(y) + w32(k) + seed) % 3;
    if (w == 0) --x;
    else if (w == 1) ++x;
  }
  px.push_back({x - 1, minY - 1, glow});
  px.push_back({x + 1, minY - 1, glow});
  px.push_back({x - 2, minY, glow});
  px.push_back({x + 2, minY, glow});
}

// Colours one body cell for the colour-only effects, without adding or moving cells. Unlike
// crownJewels, the jewel band here uses a fixed span of 33 from -3, not the box.
uint32_t bodyColorFX(const Item& it, int64_t x, int64_t y, uint32_t c, double t) {
  uint32_t seed = strSeed(it.ID);
  for (const auto& name : it.Anim.names) {
    std::string_view n = name;
    if (n == "flame") {
      if (y <= 3 && hash32(w32(y) + 31u * w32(x) + w32(toInt(10 * t)) + seed) % 3 == 0) c = Mix(c, 0xFFB040, 0.35);
    } else if (n == "liquid") {
      double s = std::sin(0.9 * double(x) - 4 * t + 0.5 * double(y));
      c = Mix(c, Light(c, 0.35), (0.5 * s + 0.5) * 0.5);
    } else if (n == "daynight") {
      c = dayTint(c, HourFunc(t));
    } else if (n == "hologram") {
      c = Mix(c, Mix(0x6FE8FF, it.palC(0), 0.25), 0.4);
      int64_t m = mod4(y - toInt(12 * t));
      if (m == 0) c = Light(c, 0.4);
      else if (m == 2) c = Dark(c, 0.12);
    } else if (n == "pixelstorm") {
      double s = stormPulse(seed, t);
      uint32_t e = hash32(73u * w32(x) + 151u * w32(y) + seed + w32(toInt(8 * t)));
      if ((s > 0 && e % 3 == 0) || e % 17 == 0) c = Light(c, 0.45 * s + 0.25);
    } else if (n == "color_cycle") {
      c = applyMat(hueMat(70 * t + double(seed % 360)), c);
    } else if (n == "crown_jewels") {
      double band = frac(0.45 * t + double(seed % 13) / 13) * 33 - 3;
      double d = std::fabs(double(x + y) - band);
      if (d < 0.6) c = Light(c, 0.8);
      else if (d < 1.6) c = Light(c, 0.4);
    }
  }
  return c;
}

fxLists BodyFX(const Item* it, const Env& env) {
  fxLists out;
  if (!it || !it->HasFX()) return out;
  const auto& rows = env.rows();
  uint32_t seed = strSeed(it->ID);
  for (const auto& name : it->Anim.names) {
    // Body flames go behind, built from the body rows; lightning goes in front, without the flash.
    if (name == "flame") flameFrom(out.back, 0, 0, 14, 11, seed, it->palC(2), env.T, &rows);
    else if (name == "lightning") lightningAt(out.front, 0, 0, 14, 11, seed, it->palC(2), env.T, false);
  }
  surroundFX(*it, out.back, out.front, bodyBox, &rows, {}, env);
  return out;
}

}  // namespace itemart
