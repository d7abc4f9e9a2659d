// Surround particles: orbits, rings, beams, weather, floating glyphs, bursts and silhouette echoes.
//
// Everything follows from the animation time and hashes of the item seed: nothing is kept between
// frames. Hash arguments wrap in 32-bit unsigned arithmetic; divisors come from the box, which the
// entry point refuses when it has no width or height.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <numbers>
#include <string_view>

#include "itemart/effects.h"
#include "itemart/fx.h"
#include "itemart/tpl_more.h"

namespace itemart {

namespace {

constexpr double pi = std::numbers::pi;
// Casts through uint64_t so a negative coordinate or time step wraps to a 32-bit hash argument
// instead of being sign-converted: -1 becomes 0xFFFFFFFF.
constexpr uint32_t w32(int64_t v) { return uint32_t(uint64_t(v)); }
// Tests the low bit on the unsigned form, so negative values work too: odd(-3) is true, where (-3
// % 2) would give -1.
constexpr bool odd(int64_t v) { return (uint64_t(v) & 1u) != 0; }

// 3x3 glyphs for scene::glyph: '#' paints the given colour, '+' a lightened one, '-' a darkened
// one, and '.' nothing.
const std::vector<std::string> noteA = {".##", ".#.", "##."};
const std::vector<std::string> noteB = {".#.", ".##", "##."};
const std::vector<std::string> heartGlyph = {"#.#", "###", ".#."};
const std::vector<std::string> bubbleRing = {".#.", "#.+", ".#."};

// One call's shared frame and drawing routines.
struct scene {
  // The caller's output lists; every effect appends to them and nothing is cleared.
  std::vector<P>& back;
  std::vector<P>& front;
  // Body silhouette rows, or null when the effect is drawn around something other than the body
  // (emotes, frames).
  const std::vector<std::string>* rows;
  const std::vector<P>& own;
  const Env& env;
  // A, B and C are the item's first three palette colours; seed is the hash of the item ID that
  // picks the particle positions.
  uint32_t A, B, C, seed;
  int64_t x0, y0, x1, y1, W, H;
  // rx and ry are the orbit radii, half the box size plus a margin of 3.5 and 2.5 cells, so orbits
  // clear the box edge.
  double cx, cy, rx, ry, t;

  // With no rows nothing is solid, so put sends everything to front and backOff keeps everything.
  bool solid(int64_t x, int64_t y) const { return rows && solidAt(*rows, x, y); }
  // Splits by cell: a particle over the body is painted behind it, so the body hides it, and one
  // beside the body is painted in front.
  void put(int64_t x, int64_t y, uint32_t c) { (solid(x, y) ? back : front).push_back({x, y, c}); }
  // Behind the body unless the cell lies on it (then left out).
  void backOff(int64_t x, int64_t y, uint32_t c) {
    if (!solid(x, y)) back.push_back({x, y, c});
  }
  // Row i of the glyph lands at y + i and column j at x + j; each painted cell goes through put,
  // so parts of one glyph may split between back and front.
  void glyph(int64_t x, int64_t y, uint32_t c, const std::vector<std::string>& g) {
    for (size_t i = 0; i < g.size(); ++i)
      for (size_t j = 0; j < g[i].size(); ++j) {
        char ch = g[i][j];
        int64_t px = x + int64_t(j), py = y + int64_t(i);
        if (ch == '#') put(px, py, c);
        else if (ch == '+') put(px, py, Light(c, 0.55));
        else if (ch == '-') put(px, py, Dark(c, 0.3));
      }
  }
  // Draws a tinted copy of the silhouette shifted dx cells sideways into back; dither drops cells
  // whose source coordinates have odd x+y, halving the density.
  void echo(int64_t dx, bool dither, uint32_t c) {
    // Without rows the echo copies the item's own pixels and keeps every one of them, interior
    // included.
    if (!rows) {
      for (const auto& p : own)
        if (!(dither && odd(p.X + p.Y))) back.push_back({p.X + dx, p.Y, c});
      return;
    }
    const auto& r = *rows;
    // Cells past either end of a row count as empty, as does '.'; any other character counts as
    // filled.
    auto filled = [&](size_t i, int64_t j) { return j >= 0 && size_t(j) < r[i].size() && r[i][size_t(j)] != '.'; };
    for (size_t i = 0; i < r.size(); ++i)
      for (size_t j = 0; j < r[i].size(); ++j) {
        if (r[i][j] == '.') continue;
        int64_t J = int64_t(j);
        // The bounds tests come before each neighbour lookup in the other row, so the first and
        // last rows never count as interior.
        bool interior = filled(i, J - 1) && filled(i, J + 1) && i > 0 && filled(i - 1, J) && i + 1 < r.size() &&
                        filled(i + 1, J);
        // Interior cells are thinned to those with (i+j) divisible by 3, so the echo reads as an
        // outline with a sparse fill.
        if (interior && (i + j) % 3 != 0) continue;
        if (dither && odd(int64_t(i + j))) continue;
        back.push_back({J + dx, int64_t(i), c});
      }
  }

  void orbit();
  void butterflies();
  void portal();
  void galaxySwirl();
  void jewelBeams();
  void lightRays();
  void pulseRing();
  void heartbeat();
  void aurora();
  void weather(std::string_view name);
  void floating(bool hearts);
  void bubbles();
  void confetti();
  void starfield();
  void ghostTrail();
  void shadowClone();
};

// Three sparks 120 degrees apart circle the box on a flattened, tilted ellipse; those on the near
// half (sin > 0) are drawn in front with two highlight cells, and the far half is drawn behind as
// one darker cell.
void scene::orbit() {
  const uint32_t cols[3] = {A, B, C};
  for (int k = 0; k < 3; ++k) {
    double a = 1.8 * t + 2 * pi * k / 3;
    // 0.42 * ry squashes the orbit vertically and 0.8 * cos(a) tilts it; at t = 0 spark 0 has a =
    // 0, so x = cx + rx and y rounds cy - 0.2, and since sin(0) is not positive it goes behind.
    int64_t x = iround(cx + rx * std::cos(a)), y = iround(cy - 1 + 0.42 * ry * std::sin(a) + 0.8 * std::cos(a));
    uint32_t c = cols[k];
    if (std::sin(a) > 0) {
      front.push_back({x, y, c});
      front.push_back({x + 1, y, Light(c, 0.35)});
      front.push_back({x, y - 1, Light(c, 0.6)});
    } else {
      back.push_back({x, y, Dark(c, 0.15)});
    }
  }
}

// Two butterflies weave across the top of the box, each with a dark body cell and wings in B or C.
void scene::butterflies() {
  const uint32_t cols[2] = {B, C};
  for (int k = 0; k < 2; ++k) {
    int64_t x = iround(cx + (rx + 1) * std::sin(0.9 * t + 2.4 * k));
    int64_t y = iround(double(y0) - 1 + 0.7 * ry * std::sin(1.7 * t + 1.3 * k));
    uint32_t c = cols[k];
    put(x, y, 0x3A2A30);
    // The parity of toInt(3k + 10t) flaps the wings, switching between spread level with the body
    // and raised one row with lighter lower cells.
    if (odd(toInt(3 * k + 10 * t))) {
      put(x - 1, y, c);
      put(x + 1, y, c);
    } else {
      put(x - 1, y - 1, c);
      put(x + 1, y - 1, c);
      put(x - 1, y, Light(c, 0.3));
      put(x + 1, y, Light(c, 0.3));
    }
  }
}

// A ring of 56 points just outside the box, shaded between A and B by a wave travelling round it,
// plus three spiral arms wound toward the centre.
void scene::portal() {
  // Every third point of the ring gets an outer spark, and which third moves with toInt(6t).
  int64_t spark = toInt(6 * t) % 3;
  for (int i = 0; i < 56; ++i) {
    double th = 2 * pi * i / 56;
    back.push_back({iround(cx + (rx + 0.5) * std::cos(th)), iround(cy + (ry + 1) * std::sin(th)),
                    Mix(A, B, 0.5 + 0.5 * std::sin(3 * th - 5 * t))});
    if (i % 3 == spark)
      back.push_back({iround(cx + (rx + 1.5) * std::cos(th)), iround(cy + (ry + 2) * std::sin(th)), Dark(B, 0.25)});
  }
  for (int k = 0; k < 3; ++k)
    for (int j = 1; j <= 7; ++j) {
      // w runs from 1/7 to 1 along an arm, scaling the radius and winding the angle by 3w, so each
      // arm curls outward and fades from light C to A.
      double w = j / 7.0, a = 3 * t + 2 * pi * k / 3 + 3 * w;
      backOff(iround(cx + w * rx * std::cos(a)), iround(cy + w * ry * std::sin(a)), Mix(Light(C, 0.5), A, w));
    }
}

void scene::galaxySwirl() {
  // tw changes the hash input five times per time unit, re-picking which points twinkle white.
  uint32_t tw = w32(toInt(5 * t));
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 14; ++i) {
      // Two arms half a turn apart, 14 points each, turning backwards with time; the radius grows
      // from 5 by 0.62 per point and is stretched 1.25 across and 0.8 down.
      double a = -1.2 * t + pi * g + 0.45 * i, r = 5 + 0.62 * i;
      uint32_t c = i < 3 ? Light(C, 0.5) : Mix(A, B, i / 13.0);
      // About one point in seven turns white in each twinkle step.
      if (hash32(seed + uint32_t(g) + 31u * uint32_t(i) + tw) % 7 == 0) c = 0xFFFFFF;
      backOff(iround(cx + 1.25 * r * std::cos(a)), iround(cy + 0.8 * r * std::sin(a)), c);
    }
}

// Six beams 60 degrees apart, alternating A and C, rotate around a point two rows above the box
// top; cells on the body are left out.
void scene::jewelBeams() {
  for (int k = 0; k < 6; ++k) {
    double a = 1.2 * t + pi * k / 3;
    uint32_t c = k % 2 ? C : A;
    for (int r = 4; r <= 9; ++r) {
      // Beyond radius 5, every other step is skipped, offset by beam: even beams draw radii 4, 5,
      // 6 and 8, odd beams 4, 5, 7 and 9, so only odd beams get the dark tip at 9.
      if (r > 5 && (r + k) % 2) continue;
      uint32_t col = r == 9 ? Dark(c, 0.3) : Mix(Light(c, 0.55), c, (r - 4) / 5.0);
      backOff(iround(cx + 1.2 * r * std::cos(a)), iround(double(y0) - 2 + 0.8 * r * std::sin(a)), col);
    }
  }
}

// Ten rays 36 degrees apart sway together, each drawn from radius 7 outward with its own pulsing
// length.
void scene::lightRays() {
  for (int k = 0; k < 10; ++k) {
    double a = pi * k / 5 + 0.15 * std::sin(0.7 * t);
    double s = 0.5 + 0.5 * std::sin(1.7 * k + 3 * t);
    // s in [0, 1] sets the length: L runs from 9 to 12, so a ray draws radii 7..9 at least and
    // 7..12 at most.
    int64_t L = 9 + toInt(3 * s);
    for (int r = 7; r <= 12 && r <= L; ++r)
      backOff(iround(cx + 1.15 * r * std::cos(a)), iround(cy + 0.9 * r * std::sin(a)),
              Mix(Dark(C, 0.15), Light(C, 0.6), (12 - r) * s / 5));
  }
}

// Two rings expand from the centre half a cycle apart, changing colour from A to C as they grow
// from radius 3 to 14.
void scene::pulseRing() {
  for (int k = 0; k < 2; ++k) {
    double p = frac(0.55 * t + 0.5 * k);
    uint32_t c = Mix(A, C, p);
    double R = 3 + 11 * p;
    // More points for larger rings keep the outline unbroken: radius 3 gives 15 points and radius
    // 14 gives 70.
    int64_t n = toInt(5 * R);
    for (int64_t i = 0; i < n; ++i) {
      // In the last quarter of its growth a ring drops every other point, so it thins out before
      // restarting.
      if (p > 0.75 && odd(i)) continue;
      double th = 2 * pi * double(i) / double(n);
      backOff(iround(cx + 1.15 * R * std::cos(th)), iround(cy + 0.85 * R * std::sin(th)), c);
    }
  }
}

void scene::heartbeat() {
  double u = frac(1.1 * t);
  for (int k = 0; k < 2; ++k) {
    double f = frac(u + 0.5 * k), Z = 0.42 + 0.3 * f;
    uint32_t c = Mix(Mix(A, 0xFF3D7F, 0.4), Light(A, 0.6), f);
    for (int i = 0; i < 44; ++i) {
      double th = 2 * pi * i / 44, s = std::sin(th);
      // hy is the vertical term of the heart curve; it is subtracted from the centre because
      // screen y grows downward, so the lobes end up on top.
      double hy = 13 * std::cos(th) - 5 * std::cos(2 * th) - 2 * std::cos(3 * th) - std::cos(4 * th);
      backOff(iround(cx + 16 * Z * s * s * s), iround(cy + 1 - Z * hy), c);
    }
  }
}

// Three stacked bands wave above the box, from five columns left of it to five right; in
// front-to-back order the middle band is tinted toward C and the bottom one darkened.
void scene::aurora() {
  uint32_t flick = w32(toInt(4 * t));
  for (int64_t x = x0 - 5; x <= x1 + 5; ++x) {
    int64_t top = y0 + iround(1.5 * std::sin(0.35 * double(x) + 1.3 * t));
    for (int r = 0; r < 3; ++r) {
      // About one cell in five is dropped, chosen by hash, and the choice is redrawn whenever
      // toInt(4t) steps.
      if (hash32(seed + 7u * (w32(x) + flick) + 131u * uint32_t(r)) % 5 == 0) continue;
      uint32_t c = Mix(A, B, 0.5 + 0.5 * std::sin(t + 0.2 * double(x) + 0.6 * r));
      if (r == 1) c = Mix(c, C, 0.35);
      else if (r == 2) c = Dark(c, 0.3);
      back.push_back({x, top - 4 + r, c});
    }
  }
}

// Nine falling particles whose look depends on name; the name's length joins the seed, so rain,
// snow and feathers take different paths, while leaves and petals (both six letters) share theirs
// for one seed.
void scene::weather(std::string_view name) {
  const bool rain = name == "rain";
  const uint32_t n = uint32_t(name.size());
  const uint32_t abc[3] = {A, B, C};
  for (int i = 0; i < 9; ++i) {
    uint32_t h = hash32(seed + n + 104729u * uint32_t(i));
    // Fall speed is 0.3 to 0.58 cycles per time unit, and rain falls 2.6 times faster; the second
    // hash field staggers the phases.
    double sp = ((h >> 8) % 5) * 0.07 + 0.3;
    if (rain) sp *= 2.6;
    double p = frac(sp * t + ((h >> 16) % 100) / 100.0);
    // x covers the box width plus 9 columns and is later shifted 4 left, so particles also fall
    // beside the box; W > 0 is guaranteed by surroundFX.
    int64_t x = x0 + int64_t(uint64_t(h) % uint64_t(W + 9));
    // One cycle takes a particle from 6 rows above the box top down H + 9 rows.
    int64_t Y = y0 - 6 + toInt(p * double(H + 9));
    if (rain) {
      // The first two rain particles also draw a cloud, one at the box's left edge and one ending
      // at its right, each swaying up to about 1.5 cells.
      if (i < 2) {
        int64_t s = iround(1.5 * std::sin(0.5 * t + 2 * i));
        int64_t X0 = x0 + i * (x1 - x0 - 5) + s;
        uint32_t light = Mix(0xD8DCE8, A, 0.25), dark = Mix(0x6A7080, A, 0.25);
        for (int k = 0; k < 5; ++k) {
          front.push_back({X0 + 1 + k, y0 - 7, light});
          front.push_back({X0 + 1 + k, y0 - 6, dark});
        }
        front.push_back({X0 + 2, y0 - 8, light});
        front.push_back({X0 + 3, y0 - 8, light});
        front.push_back({X0, y0 - 6, dark});
        front.push_back({X0 + 6, y0 - 6, dark});
      }
      // Drops are held at 5 rows above the box, just below the clouds, and drift up to two cells
      // right as they fall.
      int64_t yd = std::max(Y, y0 - 5), xd = x + toInt(2 * p) - 4;
      uint32_t d = Mix(0x8FC8FF, C, 0.25);
      put(xd, yd, d);
      put(xd, yd + 1, Light(d, 0.35));
    } else if (name == "snow") {
      int64_t fx = x + iround(1.2 * std::sin(2 * t + i)) - 4;
      uint32_t f = Mix(0xFFFFFF, C, 0.15);
      // Every third snowflake is a plus shape with a shadow cell two rows below; the rest are
      // single cells.
      if (i % 3 == 0) {
        uint32_t e = Mix(0xD8ECFF, C, 0.2);
        put(fx, Y + 2, Mix(0x8AA0C0, C, 0.2));
        put(fx, Y, f);
        put(fx - 1, Y, e);
        put(fx + 1, Y, e);
        put(fx, Y - 1, e);
        put(fx, Y + 1, e);
      } else {
        put(fx, Y, f);
      }
    } else if (name == "leaves" || name == "petals") {
      static constexpr uint32_t leaves[3] = {0xE0782C, 0xC8501E, 0xF0B43C};
      static constexpr uint32_t petals[3] = {0xFFB7D0, 0xFF8AB0, 0xFFE0EC};
      int64_t fx = x + iround(1.6 * std::sin(2.2 * t + 1.7 * i)) - 4;
      const uint32_t* base = name == "leaves" ? leaves : petals;
      const size_t m = size_t(i) % 3;
      // Fixed leaf or petal colours are pulled 35% toward the palette colour with the same index.
      uint32_t c = Mix(base[m], abc[m], 0.35);
      put(fx, Y, c);
      if (odd(toInt(4 * t + i))) put(fx + 1, Y, Light(c, 0.3));
      else put(fx + 1, Y + 1, Dark(c, 0.2));
    } else {  // feathers
      int64_t fx = x + iround(2 * std::sin(1.6 * t + 1.3 * i)) - 4;
      uint32_t L = Mix(0xFFFFFF, C, 0.2), Q = Mix(Dark(C, 0.35), 0x5C6070, 0.4);
      put(fx, Y, L);
      if (odd(toInt(2 * t + i))) {
        put(fx - 1, Y - 1, L);
        put(fx + 1, Y + 1, Q);
      } else {
        put(fx + 1, Y - 1, L);
        put(fx - 1, Y + 1, Q);
      }
    }
  }
}

// Three glyphs rise beside the box, the middle one on the left and the other two on the right,
// each climbing 11 rows per cycle from 4 rows below the box top.
void scene::floating(bool hearts) {
  const uint32_t abc[3] = {A, B, C};
  for (int k = 0; k < 3; ++k) {
    double f = frac(k / 3.0 + 0.5 * t);
    int64_t X = (k == 1 ? x0 - 4 : x1 + 2) + iround(1.2 * std::sin(3 * t + k));
    int64_t Y = y0 + 4 - toInt(11 * f);
    // Glyphs brighten as they rise, since the lightening amount grows with the phase f.
    uint32_t c = Light(abc[k], 0.5 * f);
    if (hearts) glyph(X, Y, Mix(c, 0xFF6A90, 0.35), heartGlyph);
    else glyph(X, Y, c, k == 1 ? noteA : noteB);
  }
}

// Five bubbles rise from the box bottom through H + 8 rows, swaying sideways; in the last tenth of
// the rise a bubble pops into four spread corner cells.
void scene::bubbles() {
  uint32_t c = Mix(0xBFE8FF, C, 0.35);
  for (int i = 0; i < 5; ++i) {
    uint32_t h = hash32(seed + 7349u * uint32_t(i));
    double p = frac(0.4 * t + ((h >> 12) % 100) / 100.0);
    int64_t X = x0 + int64_t(uint64_t(h) % uint64_t(W + 6)) + iround(0.8 * std::sin(2.5 * t + i));
    // At p = 0 the bubble sits on y1; at p = 0.9 it has risen about 0.9 * (H + 8) rows.
    int64_t Y = y1 - toInt(double(H + 8) * p);
    if (p > 0.9) {
      put(X - 4, Y, c);
      put(X - 2, Y, c);
      put(X - 4, Y + 2, c);
      put(X - 2, Y + 2, c);
    } else if (i % 2) {
      put(X - 3, Y + 1, c);
      put(X - 2, Y + 1, Light(c, 0.5));
    } else {
      glyph(X - 4, Y, c, bubbleRing);
    }
  }
}

void scene::confetti() {
  // A positive burst time comes from the caller; otherwise confetti loops on its own 3-unit cycle
  // from the animation time.
  double b = env.Burst;
  if (b <= 0) b = std::fmod(t, 3.0);
  // Pieces are shown only during the first 1.6 units of a burst; the negated test also rejects
  // NaN.
  if (!(b <= 1.6)) return;
  const uint32_t cols[7] = {A, B, C, 0xFAC83C, 0xFF5D8F, 0x4F9CF0, 0x5AD06A};
  for (int i = 0; i < 16; ++i) {
    uint32_t h = hash32(seed + 0x9E3779B1u * uint32_t(i));
    // Launch angles fall between -0.1 pi and -0.9 pi, all upward on screen; speed is 6 to 12 cells
    // per unit, and 9 b^2 pulls the pieces back down.
    double a = -pi * (0.1 + 0.8 * (h % 100) / 100.0);
    double v = double((h >> 8) % 7) + 6;
    // For example, b = 0.5, v = 6 and a = -pi/2 give x = cx and y = y0 + 1 - 3 + 2.25, which
    // rounds to y0.
    int64_t x = iround(cx + v * b * std::cos(a)), y = iround(double(y0) + 1 + v * b * std::sin(a) + 9 * b * b);
    uint32_t c = cols[i % 7];
    front.push_back({x, y, c});
    if (!odd(toInt(i + 8 * t))) front.push_back({x + 1, y, Dark(c, 0.2)});
  }
}

// Sixteen seeded stars scattered over the box grown by six columns and seven rows; stars over the
// body are skipped, and each twinkles on its own phase.
void scene::starfield() {
  const uint32_t abc[3] = {A, B, C};
  for (int i = 0; i < 16; ++i) {
    uint32_t h = hash32(seed + 7919u * uint32_t(i));
    int64_t x = x0 - 6 + int64_t(uint64_t(h) % uint64_t(W + 12));
    int64_t y = y0 - 7 + int64_t(uint64_t(h >> 8) % uint64_t(H + 9));
    if (solid(x, y)) continue;
    double q = frac(0.7 * t + ((h >> 20) % 100) / 100.0);
    uint32_t c = abc[i % 3];
    // In 12% of its cycle a star flares into a white cross; it is light until 60% and dim for the
    // rest.
    if (q < 0.12) {
      uint32_t l = Light(c, 0.4);
      back.push_back({x, y, 0xFFFFFF});
      back.push_back({x - 1, y, l});
      back.push_back({x + 1, y, l});
      back.push_back({x, y - 1, l});
      back.push_back({x, y + 1, l});
    } else if (q < 0.6) {
      back.push_back({x, y, Light(c, 0.3)});
    } else {
      back.push_back({x, y, Dark(c, 0.35)});
    }
  }
  // A shooting star crosses during the first 15% of every five time units, moving W + 12 columns
  // right and four rows down with a two-cell tail.
  double s = frac(t / 5);
  if (s < 0.15) {
    double r = s / 0.15;
    int64_t dx = toInt(double(W + 12) * r), dy = toInt(4 * r);
    back.push_back({x0 - 6 + dx, y0 - 6 + dy, 0xFFFFFF});
    back.push_back({x0 - 7 + dx, y0 - 6 + dy, Light(C, 0.5)});
    back.push_back({x0 - 8 + dx, y0 - 7 + dy, C});
  }
}

void scene::ghostTrail() {
  // The echoes are offset toward positive x when env.Left is set and toward negative x otherwise.
  int64_t dir = env.Left ? 1 : -1;
  // While moving, two echoes fade with distance, a dithered one six cells out and a solid one
  // three cells out; at rest a single dithered echo sways up to two cells each way.
  if (env.Moving) {
    echo(6 * dir, true, Light(A, 0.65));
    echo(3 * dir, false, Light(A, 0.4));
    return;
  }
  int64_t n = iround(2.4 * std::sin(2 * t));
  // When the sway rounds to zero no echo is drawn, since it would sit exactly under the body.
  if (n != 0) echo(n, true, Light(A, 0.5));
}

void scene::shadowClone() {
  // The offset swings between 2 and 4 cells, because iround(1.2 * sin) only reaches -1, 0 or 1.
  int64_t off = 3 + iround(1.2 * std::sin(2 * t));
  uint32_t s = Mix(Dark(A, 0.6), 0x2A2230, 0.5), e = Light(B, 0.3);
  // One dark copy on each side; with rows every filled cell is copied, and two eye cells in B are
  // added at body row 5.
  for (int64_t dx : {-off, off}) {
    if (!rows) {
      for (const auto& p : own) back.push_back({p.X + dx, p.Y, s});
      continue;
    }
    for (size_t i = 0; i < rows->size(); ++i)
      for (size_t j = 0; j < (*rows)[i].size(); ++j)
        if ((*rows)[i][j] != '.') back.push_back({int64_t(j) + dx, int64_t(i), s});
    back.push_back({dx + 4, 5, e});
    back.push_back({dx + 10, 5, e});
  }
}

}  // namespace

void surroundFX(const Item& it, std::vector<P>& back, std::vector<P>& front, const fxBox& box,
                const std::vector<std::string>* rows, const std::vector<P>& own, const Env& env) {
  // Refusing empty boxes here is what keeps the modulo by W and H in the effects from dividing by
  // zero or less.
  if (box.w() <= 0 || box.h() <= 0) return;
  // For a box with w() 14 and h() 11, rx = 10.5 and ry = 8.
  scene s{back,  front, rows,   own,    env,      it.palC(0), it.palC(1), it.palC(2), strSeed(it.ID),
          box.x0, box.y0, box.x1, box.y1, box.w(), box.h(),   box.cx(),   box.cy(),   double(box.w()) / 2 + 3.5,
          double(box.h()) / 2 + 2.5, env.T};
  // Effects run in the item's list order and each appends to the same lists; names missing from
  // surroundFXNames are skipped, and any listed name not matched below draws nothing.
  for (const auto& name : it.Anim.names) {
    std::string_view n = name;
    if (!surroundFXNames.contains(n)) continue;
    if (n == "orbit") s.orbit();
    else if (n == "butterflies") s.butterflies();
    else if (n == "portal") s.portal();
    else if (n == "galaxy_swirl") s.galaxySwirl();
    else if (n == "jewel_beams") s.jewelBeams();
    else if (n == "light_rays") s.lightRays();
    else if (n == "pulse_ring") s.pulseRing();
    else if (n == "heartbeat") s.heartbeat();
    else if (n == "aurora_borealis") s.aurora();
    else if (n == "rain" || n == "snow" || n == "leaves" || n == "petals" || n == "feathers") s.weather(n);
    else if (n == "music_notes") s.floating(false);
    else if (n == "hearts_float") s.floating(true);
    else if (n == "bubbles") s.bubbles();
    else if (n == "confetti_burst") s.confetti();
    else if (n == "starfield") s.starfield();
    else if (n == "ghost_trail") s.ghostTrail();
    else if (n == "shadow_clone") s.shadowClone();
  }
}

// ---- Emote bubbles ------------------------------------------------------------------------------

namespace {

// Only the time is set and the burst is zero, so confetti falls back to its own 3-unit loop.
Env timeOnly(double t) {
  Env e;
  e.T = t;
  e.Burst = 0;
  return e;
}

}  // namespace

std::vector<P> RenderEmote(const Item& it, int64_t x, int64_t y, double t) {
  const bool animated = !it.Anim.empty();
  // Animated emotes bob one row up whenever sin(4t) > 0; static ones bob only while toInt(3t) is
  // even as well.
  if ((animated || toInt(3 * t) % 2 == 0) && std::sin(4 * t) > 0) --y;
  uint32_t fill = 0xFFFCF8, border = 0xC8C0BC;
  // A fourth palette colour replaces the default fill, and the border becomes that fill darkened.
  if (it.pal.size() > 3) fill = it.pal[3], border = Dark(fill, 0.25);
  std::vector<P> bubble;
  bubble.reserve(80);
  // A 9x9 bubble with its four corners cut: the outer ring is border and the inner 7x7 is fill;
  // the three cells after the loop form a tail below the left side.
  for (int64_t i = 0; i <= 8; ++i)
    for (int64_t j = 0; j <= 8; ++j) {
      if ((i == 0 || i == 8) && (j == 0 || j == 8)) continue;
      bubble.push_back({x + j, y + i, i >= 1 && i <= 7 && j >= 1 && j <= 7 ? fill : border});
    }
  bubble.push_back({x + 1, y + 9, border});
  bubble.push_back({x + 2, y + 9, fill});
  bubble.push_back({x + 1, y + 10, border});

  // Inline pixel rows take precedence over a template name; with neither, the bubble is drawn
  // empty.
  const std::vector<std::string>* rows = nullptr;
  if (!it.Draw.Px.empty()) {
    rows = &it.Draw.Px;
  } else {
    auto f = emoteTpls().find(it.Draw.Tpl);
    if (f != emoteTpls().end()) rows = &f->second;
  }
  std::vector<P> pic;
  if (rows) {
    int64_t w = 0, h = int64_t(rows->size());
    for (const auto& r : *rows) w = std::max<int64_t>(w, int64_t(r.size()));
    // Centres the picture in the 9-cell bubble: a 5x5 picture gets left = 2 and top = 2, and one 7
    // or more rows tall starts at row 1.
    int64_t left = (9 - w) / 2, top = h < 7 ? (9 - h) / 2 : 1;
    for (int64_t j = 0; j < h; ++j) {
      const auto& r = (*rows)[size_t(j)];
      for (size_t l = 0; l < r.size(); ++l)
        if (auto c = it.colorAt((unsigned char)r[l], int(l), int(j), int(h), t))
          pic.push_back({x + left + int64_t(l), y + top + j, *c});
    }
  }
  if (it.Anim.Has("sparkle") || it.Anim.Has("glow")) pic = sparkle(pic, strSeed(it.ID), t);
  if (!animated) {
    bubble.insert(bubble.end(), pic.begin(), pic.end());
    return bubble;
  }
  // Effects see the bubble's own box and no rows, so every put particle goes in front and every
  // backOff one behind.
  Env e = timeOnly(t);
  pixelFX(it, pic, e, false);
  // front starts as the picture, so particles drawn in front come after it; the result is back
  // particles, then the bubble, then the picture and front particles.
  std::vector<P> back, front = pic;
  surroundFX(it, back, front, fxBox{x, y, x + 8, y + 8}, nullptr, pic, e);
  back.insert(back.end(), bubble.begin(), bubble.end());
  back.insert(back.end(), front.begin(), front.end());
  return back;
}

// ---- Picture frames -----------------------------------------------------------------------------

namespace {

using cellRule = std::function<std::optional<uint32_t>(int64_t x, int64_t y, int64_t i)>;

// Collects a frame of w x h cells; put drops anything outside that rectangle.
struct frameCanvas {
  std::vector<P>& out;
  int64_t w, h;
  void put(int64_t x, int64_t y, uint32_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) out.push_back({x, y, c});
  }
  // Walks ring k clockwise from its top-left cell; i counts every visited cell, drawn or not.
  void ring(int64_t k, const cellRule& rule) {
    int64_t i = 0;
    auto visit = [&](int64_t x, int64_t y) {
      if (auto c = rule(x, y, i)) put(x, y, *c);
      ++i;
    };
    // The four walks visit each cell of the ring once: for w = 5, h = 4 and k = 0 that is 5 + 3 +
    // 4 + 2 = 14 cells, which is 2(w + h) - 4.
    for (int64_t x = k; x <= w - k - 1; ++x) visit(x, k);
    for (int64_t y = k + 1; y <= h - k - 1; ++y) visit(w - k - 1, y);
    for (int64_t x = w - k - 2; x >= k; --x) visit(x, h - k - 1);
    for (int64_t y = h - k - 2; y >= k + 1; --y) visit(k, y);
  }
  void solid(int64_t k, uint32_t c) {
    ring(k, [c](int64_t, int64_t, int64_t) { return std::optional<uint32_t>(c); });
  }
  // Glyph cells are appended directly, without put's bounds test.
  void glyph(int64_t x, int64_t y, uint32_t c, const std::vector<std::string>& g) {
    auto px = shape(x, y, c, g);
    out.insert(out.end(), px.begin(), px.end());
  }
};

using opt = std::optional<uint32_t>;

// The twelve later styles.
void frame2(const Item& it, frameCanvas& f, double t) {
  // Styles are told apart by the template name; a name matched neither here nor in renderFrameBase
  // draws nothing.
  const uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  const std::string& s = it.Draw.Tpl;
  const int64_t t4 = toInt(4 * t);
  if (s == "frame_meander") {
    f.solid(0, A);
    // Ring 1 leaves a gap every fourth cell, and ring 2 keeps the pair around each gap, forming a
    // key pattern.
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return i % 4 == 3 ? opt() : opt(B); });
    f.ring(2, [&](int64_t, int64_t, int64_t i) { return i % 4 == 0 || i % 4 == 3 ? opt(B) : opt(); });
  } else if (s == "frame_runes") {
    f.solid(0, A);
    f.solid(1, Dark(A, 0.25));
    // The rune colour pulses between C and C lightened by 0.6.
    uint32_t mark = Light(C, 0.3 * std::sin(3 * t) + 0.3);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      // Marks sit at position 3 of every seven cells and also at position 4 in every other group
      // of seven.
      return i % 7 == 3 || (i % 7 == 4 && i % 14 < 7) ? opt(mark) : opt();
    });
  } else if (s == "frame_hiero") {
    f.solid(0, A);
    f.solid(2, A);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      int64_t m = i % 6;
      return m == 0 || m == 1 ? opt(B) : m == 3 ? opt(C) : opt(Light(A, 0.5));
    });
  } else if (s == "frame_candy") {
    for (int64_t k = 0; k < 2; ++k)
      f.ring(k, [&](int64_t x, int64_t y, int64_t) { return opt((x + y + t4) % 4 > 1 ? B : A); });
  } else if (s == "frame_film") {
    f.solid(0, A);
    int64_t t6 = toInt(6 * t);
    // Sprocket holes in B fall on every third cell of ring 1 and move six steps per time unit.
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return opt((i + t6) % 3 == 1 ? B : A); });
    f.solid(2, A);
  } else if (s == "frame_brick") {
    for (int64_t k = 0; k < 3; ++k)
      f.ring(k, [&](int64_t, int64_t, int64_t i) {
        // Mortar in B falls every fifth cell, offset by two per ring, and on every even cell of
        // the middle ring.
        return opt((k != 1 || i % 2 == 1) && (i + 2 * k) % 5 != 0 ? A : B);
      });
  } else if (s == "frame_bubbles") {
    f.solid(0, A);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      int64_t m = (i + t4) % 6;
      return m == 0 ? opt(B) : m == 1 ? opt(Light(B, 0.5)) : opt();
    });
    f.ring(2, [&](int64_t, int64_t, int64_t i) { return (i + t4 + 3) % 9 == 0 ? opt(C) : opt(); });
  } else if (s == "frame_lights") {
    f.solid(0, B);
    const uint32_t bulbs[4] = {A, C, 0xFAC83C, 0xE04650};
    int64_t t25 = toInt(2.5 * t);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      if (i % 4 != 0) return opt();
      int64_t b = (i / 4) % 4;
      return opt((b + t25) % 3 != 0 ? bulbs[b] : Dark(bulbs[b], 0.4));
    });
  } else if (s == "frame_waves") {
    f.solid(0, A);
    for (int64_t k = 1; k <= 2; ++k)
      f.ring(k, [&](int64_t, int64_t, int64_t i) {
        // A wave runs along rings 1 and 2; in its troughs ring 1 shows C and ring 2 is left empty.
        if (std::sin(0.7 * double(i) + 3 * t + 1.4 * double(k)) > 0) return opt(B);
        return k == 1 ? opt(C) : opt();
      });
  } else if (s == "frame_scales") {
    for (int64_t k = 0; k < 3; ++k)
      f.ring(k, [&](int64_t, int64_t, int64_t i) {
        int64_t m = (i + 2 * k) % 3;
        return opt(m == 0 ? B : m == 1 ? Light(A, 0.2) : A);
      });
  } else if (s == "frame_sakura") {
    f.solid(0, B);
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return i % 3 == 0 ? opt(Dark(B, 0.2)) : opt(); });
    const uint32_t seed = strSeed(it.ID);
    // W and H are positive here because renderFrameBase returns early for empty frames.
    const uint64_t W = uint64_t(f.w), H = uint64_t(f.h);
    for (int b = 0; b < 10; ++b) {
      uint32_t g = hash32(seed + 7919u * uint32_t(b));
      int64_t x, y;
      // The hash picks one of the four sides, then a position along it, placing each of the ten
      // blossoms one cell in from the edge.
      switch (g % 4) {
        case 0: x = 1, y = int64_t((g >> 8) % H); break;
        case 1: x = f.w - 2, y = int64_t((g >> 8) % H); break;
        case 2: x = int64_t(g % W), y = 1; break;
        default: x = int64_t(g % W), y = f.h - 2; break;
      }
      uint32_t o = (b + toInt(2 * t)) % 5 == 0 ? C : A, petal = Light(o, 0.3);
      f.put(x, y, o);
      f.put(x - 1, y, petal);
      f.put(x + 1, y, petal);
      f.put(x, y - 1, petal);
      f.put(x, y + 1, petal);
    }
  } else if (s == "frame_marble") {
    for (int64_t k = 0; k < 3; ++k)
      f.ring(k, [&](int64_t x, int64_t y, int64_t) {
        // Nested sines make wavy veins: B where the sum exceeds 1.1, C below -1.3, and A
        // elsewhere.
        double m = std::sin(2.5 * std::sin(0.4 * double(y) + double(k)) + 0.5 * double(x)) + std::sin(0.3 * double(y));
        return opt(m > 1.1 ? B : m < -1.3 ? C : A);
      });
  }
}

}  // namespace

std::vector<P> renderFrameBase(const Item& it, int64_t w, int64_t h, double t) {
  std::vector<P> out;
  // An empty or negative size draws nothing, which also keeps the later modulo by w and h valid.
  if (w <= 0 || h <= 0) return out;
  frameCanvas f{out, w, h};
  const uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  const std::string& s = it.Draw.Tpl;
  if (s == "frame_simple") {
    f.solid(0, A);
    f.solid(1, B);
  } else if (s == "frame_double") {
    f.solid(0, A);
    f.solid(2, B);
  } else if (s == "frame_dots") {
    f.ring(0, [&](int64_t, int64_t, int64_t i) { return opt((i / 2) % 2 == 0 ? A : B); });
  } else if (s == "frame_gold") {
    f.solid(0, Dark(A, 0.25));
    int64_t t6 = toInt(6 * t);
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return opt((i + t6) % 11 == 0 ? 0xFFFFFF : A); });
    f.solid(2, Dark(A, 0.35));
    // A 4x4 corner ornament mirrored into all four corners: 'g' cells take C and '#' cells
    // lightened A.
    static const char* corner[4] = {"###.", "#gg#", "#gg.", ".#.."};
    for (int64_t r = 0; r < 4; ++r)
      for (int64_t j = 0; j < 4; ++j) {
        char ch = corner[r][j];
        if (ch == '.') continue;
        uint32_t c = ch == 'g' ? C : Light(A, 0.25);
        f.put(j, r, c);
        f.put(w - 1 - j, r, c);
        f.put(j, h - 1 - r, c);
        f.put(w - 1 - j, h - 1 - r, c);
      }
  } else if (s == "frame_rainbow") {
    for (int64_t k = 0; k < 2; ++k)
      f.ring(k, [&](int64_t, int64_t, int64_t i) {
        return opt(HSV(9 * double(i) + 120 * t + 40 * double(k), 0.6, 0.97));
      });
  } else if (s == "frame_wood") {
    f.solid(0, Dark(A, 0.3));
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return opt(i % 5 == 0 ? Dark(A, 0.18) : A); });
    f.solid(2, Dark(A, 0.3));
  } else if (s == "frame_ice") {
    f.solid(0, A);
    f.solid(1, B);
    // Icicles hang from row 2 at every third column; each is one to three cells long, fixed per
    // column because only x is hashed, and lighter toward the tip.
    for (int64_t x = 2; x < w - 2; x += 3) {
      int64_t n = hash32(uint32_t(x)) % 3 + 1;
      for (int64_t j = 0; j < n; ++j) f.put(x, 2 + j, Light(B, 0.3 * double(j)));
    }
  } else if (s == "frame_neon") {
    f.solid(1, A);
    // The glow rings flicker off while sin(5t) is at or below -0.6, about 30% of the time.
    if (std::sin(5 * t) > -0.6) {
      f.solid(0, Dark(A, 0.45));
      f.solid(2, Dark(A, 0.45));
    }
  } else if (s == "frame_hearts") {
    f.solid(0, B);
    // Heart glyphs every five columns along the top and bottom edges.
    for (int64_t x = 2; x < w - 3; x += 5) {
      f.glyph(x, 1, A, {"#.#", "###", ".#."});
      f.glyph(x, h - 4, A, {"#.#", "###", ".#."});
    }
  } else if (s == "frame_stars") {
    f.solid(0, B);
    const cellXY at[8] = {{1, 1},          {w - 4, 1},      {1, h - 4},      {w - 4, h - 4},
                          {w / 2 - 1, 0}, {w / 2 - 1, h - 3}, {0, h / 2 - 1}, {w - 3, h / 2 - 1}};
    for (int64_t n = 0; n < 8; ++n)
      f.glyph(at[n].x, at[n].y, (n + toInt(3 * t)) % 4 == 0 ? 0xFFFFFF : A, {".#.", "###", ".#."});
  } else if (s == "frame_vines") {
    f.ring(0, [&](int64_t, int64_t, int64_t i) { return opt(i % 2 ? Dark(A, 0.2) : A); });
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return i % 6 == 0 ? opt(B) : i % 6 == 3 ? opt(C) : opt(); });
  } else if (s == "frame_flames") {
    f.solid(0, A);
    const int64_t t8 = toInt(8 * t);
    const uint32_t cols[3] = {A, B, C};
    for (int64_t x = 0; x < w; ++x) {
      // Each column gets a flame one to three cells tall, growing up from row h - 2 and rehashed
      // eight times per time unit.
      int64_t n = hash32(7u * uint32_t(uint64_t(t8)) + 31u * uint32_t(x)) % 3 + 1;
      for (int64_t j = 0; j < n; ++j) f.put(x, h - 2 - j, cols[j]);
    }
    for (int64_t y = 2; y < h; y += 2)
      if ((hash32(uint32_t(uint64_t(t8 + y))) & 1u) == 0) {
        f.put(1, y, B);
        f.put(w - 2, y, B);
      }
  } else if (s == "frame_pixel") {
    // Two rings checkered with opposite phase, so neighbouring cells across the rings differ.
    f.ring(0, [&](int64_t x, int64_t y, int64_t) { return opt((x + y) % 2 == 0 ? A : B); });
    f.ring(1, [&](int64_t x, int64_t y, int64_t) { return opt((x + y) % 2 == 0 ? B : A); });
  } else if (s == "frame_circuit") {
    f.solid(0, A);
    const int64_t t4 = toInt(4 * t);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      int64_t m = i % 7;
      // Every seventh cell is a node followed by three trace cells; about a third of the nodes
      // light up, moving along four steps per time unit.
      if (m == 0) return opt((i / 7 + t4) % 3 == 0 ? Light(C, 0.5) : C);
      return m <= 3 ? opt(B) : opt();
    });
  } else {
    frame2(it, f, t);
  }
  return out;
}

// Frames without animation return the base cells untouched.
std::vector<P> RenderFrame(const Item& it, int64_t w, int64_t h, double t) {
  std::vector<P> cells = renderFrameBase(it, w, h, t);
  if (it.Anim.empty()) return cells;
  Env e = timeOnly(t);
  pixelFX(it, cells, e, false);
  std::vector<P> back, front;
  // The effect box is inset three cells so particles are placed around the picture area, not the
  // frame edge.
  surroundFX(it, back, front, fxBox{3, 3, w - 4, h - 4}, nullptr, cells, e);
  // Only particles that land inside the frame and in its outer three-cell band are kept, so
  // effects never cover the framed picture; back particles are appended before front ones.
  auto keep = [&](const P& p) {
    bool inside = p.X >= 0 && p.X < w && p.Y >= 0 && p.Y < h;
    bool band = p.X < 3 || p.Y < 3 || p.X >= w - 3 || p.Y >= h - 3;
    if (inside && band) cells.push_back(p);
  };
  for (const auto& p : back) keep(p);
  for (const auto& p : front) keep(p);
  return cells;
}

// ---- Title badges -------------------------------------------------------------------------------

const rowsTable& titleTpls() {
  // Built once on first use; the letters in each row are colour codes read by spriteRows.
  static const rowsTable t = {
      {"title_ribbon", {"...AAAAAAAAA...", "BB.AcccccccA.BB", "BBBAAAAAAAAABBB", ".BBAAAAAAAAABB.", "BB.aaaaaaaaa.BB"}},
      {"title_scroll",
       {".JJJJJJJJJJJJ.", "JAJJJJJJJJJJAJ", ".JJKKKK.KKKJJ.", ".JJJJJJJJJJJJ.", "JAJJJJJJJJJJAJ", ".JJJJJJJJJJJJ."}},
      {"title_badge",
       {"..AAAAAAA..", ".AcccccccA.", "AAAABBBAAAA", "AAABBCBBAAA", ".AAABBBAAA.", "..AAAAAAA..", "...B...B...",
        "..B.....B.."}},
      {"title_star",
       {"......A......", ".....AAA.....", "BBBBAAcAABBBB", ".BBBAAAAABBB.", "..BBAAAAABB..", "....AA.AA...."}},
      {"title_shield", {"AAAAAAAAA", "AcBBBBBcA", "ABBCCCBBA", "ABBBCBBBA", ".ABBBBBA.", "..ABBBA..", "...AAA..."}},
      {"title_wings", {"CC.......CC", "CCC.AAA.CCC", ".CCAAcAACC.", "..CAAAAAC..", "....AAA...."}},
      {"title_crown", {"A..A..A..A", "AA.AA.AA.A", "AAAAAAAAAA", "ABACABACAA", "BBBBBBBBBB"}},
  };
  return t;
}

std::vector<P> RenderTitleIcon(const Item& it, double t) {
  const auto& tbl = titleTpls();
  auto f = tbl.find(it.Draw.Tpl);
  // An unknown template falls back to the ribbon.
  const auto& rows = f != tbl.end() ? f->second : tbl.at("title_ribbon");
  std::vector<P> px;
  it.spriteRows(px, rows, 0, 0, t);
  // Sparkle applies either through the animation list or for mythic and secret rarities alone.
  if (it.Anim.Has("sparkle") || it.Rarity == "mythic" || it.Rarity == "secret") px = sparkle(px, strSeed(it.ID), t);
  // Badges are drawn apart from the mascot, so their effects get time only and no burst.
  pixelFX(it, px, timeOnly(t), false);
  return px;
}

}  // namespace itemart
