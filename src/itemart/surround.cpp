// Surround particles: orbits, rings, beams, weather, floating glyphs, bursts and silhouette echoes.
//
// Everything follows from the animation time and hashes of the item seed: nothing is kept between
// frames. Hash arguments wrap in 32-bit unsigned arithmetic; divisors come from the box, which the
// entry point refuses when it has no width or height.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "itemart/effects.h"
#include "itemart/fx.h"

namespace itemart {

namespace {

constexpr double pi = std::numbers::pi;
// Keeps the low 32 bits of a signed value, so a negative time or column still gives hash32 a
// defined unsigned number: -1 becomes 0xFFFFFFFF.
constexpr uint32_t w32(int64_t v) { return uint32_t(uint64_t(v)); }
// Tests the low bit through an unsigned cast, so negatives count correctly: -3 is odd here, where
// -3 % 2 would give -1.
constexpr bool odd(int64_t v) { return (uint64_t(v) & 1u) != 0; }

// Glyph masks for glyph(): '#' takes the colour, '+' a lightened one, '-' a darkened one, and '.'
// stays empty. Each mask is three rows of three, drawn from its top-left corner.
const std::vector<std::string> noteA = {".##", ".#.", "##."};
const std::vector<std::string> noteB = {".#.", ".##", "##."};
const std::vector<std::string> heartGlyph = {"#.#", "###", ".#."};
const std::vector<std::string> bubbleRing = {".#.", "#.+", ".#."};

// One call's shared frame and drawing routines.
struct scene {
  // The caller's two output lists, only appended to. A routine either picks a list itself, or goes
  // through put and backOff, which choose by whether the cell lies on the body.
  std::vector<P>& back;
  std::vector<P>& front;
  // The body's character rows, or null. When null, no cell counts as solid, and echo and
  // shadowClone copy own instead.
  const std::vector<std::string>* rows;
  const std::vector<P>& own;
  const Env& env;
  // A, B and C are palette colours 0 to 2. seed hashes the item ID, so one item scatters its
  // particles the same way on every frame.
  uint32_t A, B, C, seed;
  // Box corners and size. W and H are at least 1 because surroundFX returns early otherwise, which
  // keeps every hash % (W + n) divisor nonzero.
  int64_t x0, y0, x1, y1, W, H;
  // Box centre, radii (half the box plus 3.5 across and 2.5 down, so rings clear the body) and the
  // animation time.
  double cx, cy, rx, ry, t;

  bool solid(int64_t x, int64_t y) const { return rows && solidAt(*rows, x, y); }
  // A cell on the body goes to back, so a particle crossing the mascot passes behind it; any other
  // cell goes to front.
  void put(int64_t x, int64_t y, uint32_t c) { (solid(x, y) ? back : front).push_back({x, y, c}); }
  // Behind the body unless the cell lies on it (then left out).
  void backOff(int64_t x, int64_t y, uint32_t c) {
    if (!solid(x, y)) back.push_back({x, y, c});
  }
  // Row i of g lands on y + i and character j on x + j; characters other than '#', '+' and '-'
  // draw nothing.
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
  // Draws the silhouette again, shifted dx columns, in colour c, always into back. dither drops
  // cells whose coordinates sum to an odd number, which leaves a checkerboard.
  void echo(int64_t dx, bool dither, uint32_t c) {
    if (!rows) {
      for (const auto& p : own)
        if (!(dither && odd(p.X + p.Y))) back.push_back({p.X + dx, p.Y, c});
      return;
    }
    const auto& r = *rows;
    // A column past either end of a row counts as empty, so ragged rows read as edges.
    auto filled = [&](size_t i, int64_t j) { return j >= 0 && size_t(j) < r[i].size() && r[i][size_t(j)] != '.'; };
    for (size_t i = 0; i < r.size(); ++i)
      for (size_t j = 0; j < r[i].size(); ++j) {
        if (r[i][j] == '.') continue;
        int64_t J = int64_t(j);
        // Interior means all four neighbours are filled. The i > 0 and i + 1 < r.size() tests come
        // before the reads of rows i - 1 and i + 1, and && stops at the first false test, so those
        // reads stay in range.
        bool interior = filled(i, J - 1) && filled(i, J + 1) && i > 0 && filled(i - 1, J) && i + 1 < r.size() &&
                        filled(i + 1, J);
        // Interior cells survive only on every third diagonal, so the echo is an outline with
        // sparse fill: cell (2, 4) is kept because 6 % 3 == 0, while (2, 5) is dropped.
        if (interior && (i + j) % 3 != 0) continue;
        if (dither && odd(int64_t(i + j))) continue;
        // The echo uses the row grid's own coordinates (column j, row i), not the box's.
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

// Three dots a third of a turn apart circle at 1.8 radians per unit of t, on an ellipse flattened
// to 0.42 ry and tilted by the 0.8 cos a term. Where sin a > 0 (the lower half) a dot is in front,
// with lighter right and upper neighbours. On the upper half it is one darkened dot behind, so the
// ring seems to pass behind the body. At t = 0, dot 0 has a = 0 and sin a = 0, so it starts behind
// at x = cx + rx.
void scene::orbit() {
  const uint32_t cols[3] = {A, B, C};
  for (int k = 0; k < 3; ++k) {
    double a = 1.8 * t + 2 * pi * k / 3;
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

// Two butterflies, in B and C, swing around cx just outside the horizontal radius and bob around
// y0 - 1 at unrelated rates. The wing frame follows the parity of toInt(3k + 10t): an odd value
// draws flat wings beside the dark body pixel, an even one raised wings plus lighter lower ones.
// put sends any cell over the mascot behind it.
void scene::butterflies() {
  const uint32_t cols[2] = {B, C};
  for (int k = 0; k < 2; ++k) {
    int64_t x = iround(cx + (rx + 1) * std::sin(0.9 * t + 2.4 * k));
    int64_t y = iround(double(y0) - 1 + 0.7 * ry * std::sin(1.7 * t + 1.3 * k));
    uint32_t c = cols[k];
    put(x, y, 0x3A2A30);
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

// A rim of 56 points just outside the radii is coloured by a wave that runs round it between A and
// B. Every third point gets an outer dark dot; spark = toInt(6t) % 3 picks which third, so the
// dots step round. Inside, three arms of seven points spiral outward: point j sits at the fraction
// w = j/7 of the radii, with its angle advanced by 3w, and fades from light C toward A.
void scene::portal() {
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
      double w = j / 7.0, a = 3 * t + 2 * pi * k / 3 + 3 * w;
      backOff(iround(cx + w * rx * std::cos(a)), iround(cy + w * ry * std::sin(a)), Mix(Light(C, 0.5), A, w));
    }
}

// Two arms half a turn apart hold 14 points each. A point's radius is 5 + 0.62 i (5 up to about
// 13) and its angle winds 0.45 per point, while the whole swirl turns backwards at 1.2 per unit of
// t. x is stretched by 1.25 and y squeezed by 0.8. The three inner points are light C, and the
// rest blend from A into B.
void scene::galaxySwirl() {
  uint32_t tw = w32(toInt(5 * t));
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 14; ++i) {
      double a = -1.2 * t + pi * g + 0.45 * i, r = 5 + 0.62 * i;
      uint32_t c = i < 3 ? Light(C, 0.5) : Mix(A, B, i / 13.0);
      // A point whose hash is divisible by 7 turns white. tw is part of the hash, so the set of
      // white points changes whenever toInt(5t) changes.
      if (hash32(seed + uint32_t(g) + 31u * uint32_t(i) + tw) % 7 == 0) c = 0xFFFFFF;
      backOff(iround(cx + 1.25 * r * std::cos(a)), iround(cy + 0.8 * r * std::sin(a)), c);
    }
}

// Six spokes 60 degrees apart, alternating A and C, rotate about (cx, y0 - 2), the top of the box
// rather than its centre. Radii 4 and 5 always draw; beyond that only radii with r + k even, so
// spoke 0 draws 6 and 8 while spoke 1 draws 7 and 9. The colour goes from light at r = 4 toward
// full c (mix 0.8 at r = 8), and the dark tip at r = 9 appears only on odd spokes.
void scene::jewelBeams() {
  for (int k = 0; k < 6; ++k) {
    double a = 1.2 * t + pi * k / 3;
    uint32_t c = k % 2 ? C : A;
    for (int r = 4; r <= 9; ++r) {
      if (r > 5 && (r + k) % 2) continue;
      uint32_t col = r == 9 ? Dark(c, 0.3) : Mix(Light(c, 0.55), c, (r - 4) / 5.0);
      backOff(iround(cx + 1.2 * r * std::cos(a)), iround(double(y0) - 2 + 0.8 * r * std::sin(a)), col);
    }
  }
}

// Ten rays 36 degrees apart sway together by up to 0.15 radians. Each ray has its own flicker s in
// 0..1, and its length L = 9 + toInt(3s) caps r, so every ray runs from r = 7 to somewhere between
// 9 and 12. The mix (12 - r) s / 5 brightens the inner ends of bright rays: with s = 1, r = 7
// gives 1 (light C) and r = 12 gives 0 (dark C).
void scene::lightRays() {
  for (int k = 0; k < 10; ++k) {
    double a = pi * k / 5 + 0.15 * std::sin(0.7 * t);
    double s = 0.5 + 0.5 * std::sin(1.7 * k + 3 * t);
    int64_t L = 9 + toInt(3 * s);
    for (int r = 7; r <= 12 && r <= L; ++r)
      backOff(iround(cx + 1.15 * r * std::cos(a)), iround(cy + 0.9 * r * std::sin(a)),
              Mix(Dark(C, 0.15), Light(C, 0.6), (12 - r) * s / 5));
  }
}

// Two rings half a cycle apart grow from radius 3 to 14 as p runs through 0..1, then restart. The
// point count n = toInt(5R) rises with the radius to keep the spacing even, from about 15 points
// at R = 3 to 70 at R = 14. Past p = 0.75 odd points are dropped, so a ring thins as it reaches
// full size, while its colour moves from A to C.
void scene::pulseRing() {
  for (int k = 0; k < 2; ++k) {
    double p = frac(0.55 * t + 0.5 * k);
    uint32_t c = Mix(A, C, p);
    double R = 3 + 11 * p;
    int64_t n = toInt(5 * R);
    for (int64_t i = 0; i < n; ++i) {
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
      double hy = 13 * std::cos(th) - 5 * std::cos(2 * th) - 2 * std::cos(3 * th) - std::cos(4 * th);
      backOff(iround(cx + 16 * Z * s * s * s), iround(cy + 1 - Z * hy), c);
    }
  }
}

// Draws a three-row band from 5 columns left of the box to 5 columns right, starting 4 rows above
// a top line that waves 1.5 rows with x and t. A cell whose hash is divisible by 5 is left out;
// flick is part of the hash, so the gaps move when toInt(4t) changes. Row 1 leans toward C and row
// 2 is darker. These pixels go straight to back whether or not they lie on the body.
void scene::aurora() {
  uint32_t flick = w32(toInt(4 * t));
  for (int64_t x = x0 - 5; x <= x1 + 5; ++x) {
    int64_t top = y0 + iround(1.5 * std::sin(0.35 * double(x) + 1.3 * t));
    for (int r = 0; r < 3; ++r) {
      if (hash32(seed + 7u * (w32(x) + flick) + 131u * uint32_t(r)) % 5 == 0) continue;
      uint32_t c = Mix(A, B, 0.5 + 0.5 * std::sin(t + 0.2 * double(x) + 0.6 * r));
      if (r == 1) c = Mix(c, C, 0.35);
      else if (r == 2) c = Dark(c, 0.3);
      back.push_back({x, top - 4 + r, c});
    }
  }
}

void scene::weather(std::string_view name) {
  const bool rain = name == "rain";
  const uint32_t n = uint32_t(name.size());
  const uint32_t abc[3] = {A, B, C};
  for (int i = 0; i < 9; ++i) {
    // Each particle's hash mixes the seed, the name's length and its index, so names of equal
    // length, such as rain and snow, share positions and phases.
    uint32_t h = hash32(seed + n + 104729u * uint32_t(i));
    // Fall speed is 0.3 to 0.58 per unit of t, and 2.6 times that for rain.
    double sp = ((h >> 8) % 5) * 0.07 + 0.3;
    if (rain) sp *= 2.6;
    double p = frac(sp * t + ((h >> 16) % 100) / 100.0);
    // x spans W + 9 columns from x0, before each kind's -4 shift; with W = 14 that is h % 23,
    // columns x0 to x0 + 22. Y falls from 6 rows above the box across H + 9 rows, then wraps.
    int64_t x = x0 + int64_t(uint64_t(h) % uint64_t(W + 9));
    int64_t Y = y0 - 6 + toInt(p * double(H + 9));
    if (rain) {
      // For rain, particles 0 and 1 also draw a cloud in front, over rows y0 - 8 to y0 - 6. Cloud
      // 0 sits at the left edge x0 and cloud 1 at x1 - 5, and both sway.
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
      // A drop never starts above y0 - 5, the row under the clouds, and it slants by toInt(2p) as
      // it falls.
      int64_t yd = std::max(Y, y0 - 5), xd = x + toInt(2 * p) - 4;
      uint32_t d = Mix(0x8FC8FF, C, 0.25);
      put(xd, yd, d);
      put(xd, yd + 1, Light(d, 0.35));
    } else if (name == "snow") {
      int64_t fx = x + iround(1.2 * std::sin(2 * t + i)) - 4;
      uint32_t f = Mix(0xFFFFFF, C, 0.15);
      // Every third flake is a plus shape with a darker shadow two rows below; the other flakes
      // are single pixels.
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
      // Fixed hues are each mixed 35% toward the palette colour of the same index. A second pixel
      // flips between a light right neighbour and a dark lower-right one.
      const uint32_t* base = name == "leaves" ? leaves : petals;
      const size_t m = size_t(i) % 3;
      uint32_t c = Mix(base[m], abc[m], 0.35);
      put(fx, Y, c);
      if (odd(toInt(4 * t + i))) put(fx + 1, Y, Light(c, 0.3));
      else put(fx + 1, Y + 1, Dark(c, 0.2));
    } else {  // feathers
      // Only feathers reach this branch, since surroundFX calls weather with just the five weather
      // names.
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

// Three glyphs rise 11 rows from y0 + 4 as f runs through 0..1, a third of a cycle apart, and all
// sway 1.2 columns. Glyph 1 rises left of the box at x0 - 4; glyphs 0 and 2 share the right column
// x1 + 2 and are kept apart by their phase. They lighten as they rise. Hearts are tinted toward
// pink, and notes alternate between the two note masks.
void scene::floating(bool hearts) {
  const uint32_t abc[3] = {A, B, C};
  for (int k = 0; k < 3; ++k) {
    double f = frac(k / 3.0 + 0.5 * t);
    int64_t X = (k == 1 ? x0 - 4 : x1 + 2) + iround(1.2 * std::sin(3 * t + k));
    int64_t Y = y0 + 4 - toInt(11 * f);
    uint32_t c = Light(abc[k], 0.5 * f);
    if (hearts) glyph(X, Y, Mix(c, 0xFF6A90, 0.35), heartGlyph);
    else glyph(X, Y, c, k == 1 ? noteA : noteB);
  }
}

// Five bubbles rise from the bottom edge y1 across H + 8 rows, at hashed phases and columns. Above
// p = 0.9 a bubble pops into four dots two apart. Otherwise odd-index bubbles are two pixels and
// even ones use the ring glyph.
void scene::bubbles() {
  uint32_t c = Mix(0xBFE8FF, C, 0.35);
  for (int i = 0; i < 5; ++i) {
    uint32_t h = hash32(seed + 7349u * uint32_t(i));
    double p = frac(0.4 * t + ((h >> 12) % 100) / 100.0);
    int64_t X = x0 + int64_t(uint64_t(h) % uint64_t(W + 6)) + iround(0.8 * std::sin(2.5 * t + i));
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
  // b is the time since a burst: env.Burst when it is positive, otherwise t folded into a loop of
  // 3 units. The negated test draws nothing past 1.6 and also returns when b is NaN.
  double b = env.Burst;
  if (b <= 0) b = std::fmod(t, 3.0);
  if (!(b <= 1.6)) return;
  const uint32_t cols[7] = {A, B, C, 0xFAC83C, 0xFF5D8F, 0x4F9CF0, 0x5AD06A};
  // Sixteen pieces fan upward at angles between -0.1 pi and -0.9 pi, with speeds 6 to 12 and a
  // downward pull of 9 b squared. A piece with h % 100 = 50 and speed 6 flies straight up. At b =
  // 0.5 its y is y0 + 1 - 3 + 2.25, about y0, and it is already falling, since its peak comes at b
  // = 1/3.
  for (int i = 0; i < 16; ++i) {
    uint32_t h = hash32(seed + 0x9E3779B1u * uint32_t(i));
    double a = -pi * (0.1 + 0.8 * (h % 100) / 100.0);
    double v = double((h >> 8) % 7) + 6;
    int64_t x = iround(cx + v * b * std::cos(a)), y = iround(double(y0) + 1 + v * b * std::sin(a) + 9 * b * b);
    uint32_t c = cols[i % 7];
    front.push_back({x, y, c});
    if (!odd(toInt(i + 8 * t))) front.push_back({x + 1, y, Dark(c, 0.2)});
  }
}

// Sixteen stars sit at hashed points of the box, widened by 6 columns on each side and running
// from 7 rows above it down to row y0 + H + 1; a star on the body is skipped. Each star cycles
// through q: the first 12% is a white cross, up to 60% a lit dot, and the rest a dim dot.
void scene::starfield() {
  const uint32_t abc[3] = {A, B, C};
  for (int i = 0; i < 16; ++i) {
    uint32_t h = hash32(seed + 7919u * uint32_t(i));
    int64_t x = x0 - 6 + int64_t(uint64_t(h) % uint64_t(W + 12));
    int64_t y = y0 - 7 + int64_t(uint64_t(h >> 8) % uint64_t(H + 9));
    if (solid(x, y)) continue;
    double q = frac(0.7 * t + ((h >> 20) % 100) / 100.0);
    uint32_t c = abc[i % 3];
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
  // For the first 15% of every 5 units of t, a three-pixel shooting star crosses W + 12 columns
  // rightward from x0 - 6 and drops 4 rows. Its head is white and its tail is in C.
  double s = frac(t / 5);
  if (s < 0.15) {
    double r = s / 0.15;
    int64_t dx = toInt(double(W + 12) * r), dy = toInt(4 * r);
    back.push_back({x0 - 6 + dx, y0 - 6 + dy, 0xFFFFFF});
    back.push_back({x0 - 7 + dx, y0 - 6 + dy, Light(C, 0.5)});
    back.push_back({x0 - 8 + dx, y0 - 7 + dy, C});
  }
}

// The trail sits opposite the facing, so Left puts it to the right. While moving, there is a faint
// dithered copy 6 columns back and a solid copy 3 back. At rest, a single dithered copy sways up
// to about 2 columns, and it is skipped when the sway rounds to 0, where it would hide under the
// body.
void scene::ghostTrail() {
  int64_t dir = env.Left ? 1 : -1;
  if (env.Moving) {
    echo(6 * dir, true, Light(A, 0.65));
    echo(3 * dir, false, Light(A, 0.4));
    return;
  }
  int64_t n = iround(2.4 * std::sin(2 * t));
  if (n != 0) echo(n, true, Light(A, 0.5));
}

// Two dark silhouettes, one on each side, sit off columns away, where off swings around 3. With
// rows, each silhouette also gets two light-B eye pixels at columns dx + 4 and dx + 10 of row 5,
// in the row grid's coordinates. Without rows, the clone is own's pixels only, with no eyes.
void scene::shadowClone() {
  int64_t off = 3 + iround(1.2 * std::sin(2 * t));
  uint32_t s = Mix(Dark(A, 0.6), 0x2A2230, 0.5), e = Light(B, 0.3);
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
  // A box with no width or height draws nothing; this also keeps the scene's divisors nonzero.
  if (box.w() <= 0 || box.h() <= 0) return;
  // The brace order must follow scene's field order: the two lists, rows, own, env, the three
  // colours, seed, the corners, the size, the centre, the radii and the time.
  scene s{back,  front, rows,   own,    env,      it.palC(0), it.palC(1), it.palC(2), strSeed(it.ID),
          box.x0, box.y0, box.x1, box.y1, box.w(), box.h(),   box.cx(),   box.cy(),   double(box.w()) / 2 + 3.5,
          double(box.h()) / 2 + 2.5, env.T};
  // Names run in the item's order and all append to the same two lists, so a later effect's pixels
  // follow an earlier one's, and a repeated name draws twice.
  for (const auto& name : it.Anim.names) {
    std::string_view n = name;
    // A name outside surroundFXNames is skipped; a listed name with no branch below draws nothing.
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

}  // namespace itemart
