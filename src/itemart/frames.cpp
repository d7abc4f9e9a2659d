// Picture frames: rings of cells walked around the border, each style a rule per cell, with the
// item's effects kept inside the border band.
#include <cmath>
#include <functional>
#include <optional>

#include "itemart/fx.h"

namespace itemart {

namespace {

using cellRule = std::function<std::optional<uint32_t>(int64_t x, int64_t y, int64_t i)>;

// Clips every cell to the w by h canvas, so rings, glyphs and blossoms can spill past the edges
// without producing out-of-range cells.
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
    // Ring k is the rectangle inset by k cells: the top row left to right, the right column down,
    // the bottom row right to left, then the left column up. For w = 10, h = 8 and k = 0 that is
    // 10 + 7 + 9 + 6 = 32 cells, so modulo patterns on i run on unbroken around the corners.
    for (int64_t x = k; x <= w - k - 1; ++x) visit(x, k);
    for (int64_t y = k + 1; y <= h - k - 1; ++y) visit(w - k - 1, y);
    for (int64_t x = w - k - 2; x >= k; --x) visit(x, h - k - 1);
    for (int64_t y = h - k - 2; y >= k + 1; --y) visit(k, y);
  }
  void solid(int64_t k, uint32_t c) {
    ring(k, [c](int64_t, int64_t, int64_t) { return std::optional<uint32_t>(c); });
  }
  void glyph(int64_t x, int64_t y, uint32_t c, const std::vector<std::string>& g) {
    auto px = shape(x, y, c, g);
    out.insert(out.end(), px.begin(), px.end());
  }
};

using opt = std::optional<uint32_t>;

// The twelve later styles.
void frame2(const Item& it, frameCanvas& f, double t) {
  const uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  const std::string& s = it.Draw.Tpl;
  const int64_t t4 = toInt(4 * t);
  if (s == "frame_meander") {
    f.solid(0, A);
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return i % 4 == 3 ? opt() : opt(B); });
    f.ring(2, [&](int64_t, int64_t, int64_t i) { return i % 4 == 0 || i % 4 == 3 ? opt(B) : opt(); });
  } else if (s == "frame_runes") {
    f.solid(0, A);
    f.solid(1, Dark(A, 0.25));
    uint32_t mark = Light(C, 0.3 * std::sin(3 * t) + 0.3);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      // Over each stretch of 14 cells, marks fall at i = 3, 4 and 10. The mark's lightness pulses
      // between 0 and 0.6.
      return i % 7 == 3 || (i % 7 == 4 && i % 14 < 7) ? opt(mark) : opt();
    });
  } else if (s == "frame_hiero") {
    f.solid(0, A);
    f.solid(2, A);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      int64_t m = i % 6;
      // Out of every six cells: two of B, one of C, and three of lightened A.
      return m == 0 || m == 1 ? opt(B) : m == 3 ? opt(C) : opt(Light(A, 0.5));
    });
  } else if (s == "frame_candy") {
    for (int64_t k = 0; k < 2; ++k)
      f.ring(k, [&](int64_t x, int64_t y, int64_t) { return opt((x + y + t4) % 4 > 1 ? B : A); });
  } else if (s == "frame_film") {
    f.solid(0, A);
    int64_t t6 = toInt(6 * t);
    // Every third cell is a sprocket hole, and the holes move six cells a second.
    f.ring(1, [&](int64_t, int64_t, int64_t i) { return opt((i + t6) % 3 == 1 ? B : A); });
    f.solid(2, A);
  } else if (s == "frame_brick") {
    for (int64_t k = 0; k < 3; ++k)
      f.ring(k, [&](int64_t, int64_t, int64_t i) {
        // On ring 1 the even cells become B, like mortar between bricks. On the other rings one
        // cell in five is B, with each ring offset by 2k.
        return opt((k != 1 || i % 2 == 1) && (i + 2 * k) % 5 != 0 ? A : B);
      });
  } else if (s == "frame_bubbles") {
    f.solid(0, A);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      int64_t m = (i + t4) % 6;
      // A two-cell bubble every six cells, drifting with t4; ring 2 adds a single dot every nine
      // cells.
      return m == 0 ? opt(B) : m == 1 ? opt(Light(B, 0.5)) : opt();
    });
    f.ring(2, [&](int64_t, int64_t, int64_t i) { return (i + t4 + 3) % 9 == 0 ? opt(C) : opt(); });
  } else if (s == "frame_lights") {
    f.solid(0, B);
    const uint32_t bulbs[4] = {A, C, 0xFAC83C, 0xE04650};
    int64_t t25 = toInt(2.5 * t);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      // A bulb on every fourth cell, cycling through four colours. A bulb is dimmed whenever (b +
      // t25) % 3 == 0, which changes 2.5 times a second.
      if (i % 4 != 0) return opt();
      int64_t b = (i / 4) % 4;
      return opt((b + t25) % 3 != 0 ? bulbs[b] : Dark(bulbs[b], 0.4));
    });
  } else if (s == "frame_waves") {
    f.solid(0, A);
    for (int64_t k = 1; k <= 2; ++k)
      f.ring(k, [&](int64_t, int64_t, int64_t i) {
        // A travelling sine picks B where it is positive. Where it is negative, ring 1 shows C and
        // ring 2 is left empty.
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
    // Ten blossoms from the seed. g % 4 picks a side, one cell in from the edge, and the hash
    // gives the position along that side. Each blossom is a plus shape clipped by put.
    const uint64_t W = uint64_t(f.w), H = uint64_t(f.h);
    for (int b = 0; b < 10; ++b) {
      uint32_t g = hash32(seed + 7919u * uint32_t(b));
      int64_t x, y;
      switch (g % 4) {
        case 0: x = 1, y = int64_t((g >> 8) % H); break;
        case 1: x = f.w - 2, y = int64_t((g >> 8) % H); break;
        case 2: x = int64_t(g % W), y = 1; break;
        default: x = int64_t(g % W), y = f.h - 2; break;
      }
      // One blossom in five has a C centre, and which one changes twice a second.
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
        // A nested sine over x and y gives vein-like bands: B where the sum exceeds 1.1, C where
        // it is below -1.3, and A elsewhere.
        double m = std::sin(2.5 * std::sin(0.4 * double(y) + double(k)) + 0.5 * double(x)) + std::sin(0.3 * double(y));
        return opt(m > 1.1 ? B : m < -1.3 ? C : A);
      });
  }
}

}  // namespace

std::vector<P> renderFrameBase(const Item& it, int64_t w, int64_t h, double t) {
  std::vector<P> out;
  // A zero or negative size gives no cells.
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
    // A 4x4 corner ornament, mirrored into all four corners through w - 1 - j and h - 1 - r.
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
    // Icicles every third column from x = 2, each 1 to 3 cells long hanging from row 2. They are
    // hashed from the column alone, so they never change.
    for (int64_t x = 2; x < w - 2; x += 3) {
      int64_t n = hash32(uint32_t(x)) % 3 + 1;
      for (int64_t j = 0; j < n; ++j) f.put(x, 2 + j, Light(B, 0.3 * double(j)));
    }
  } else if (s == "frame_neon") {
    f.solid(1, A);
    // The outer and inner glow rings switch off while sin(5t) <= -0.6, which makes the tube
    // flicker.
    if (std::sin(5 * t) > -0.6) {
      f.solid(0, Dark(A, 0.45));
      f.solid(2, Dark(A, 0.45));
    }
  } else if (s == "frame_hearts") {
    f.solid(0, B);
    // Hearts every five columns along the top and bottom edges.
    for (int64_t x = 2; x < w - 3; x += 5) {
      f.glyph(x, 1, A, {"#.#", "###", ".#."});
      f.glyph(x, h - 4, A, {"#.#", "###", ".#."});
    }
  } else if (s == "frame_stars") {
    f.solid(0, B);
    // Pluses at the four corners and the four edge midpoints; one plus in four is white, turning
    // three times a second.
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
      // Tongues 1 to 3 cells tall rise from row h - 2, above the solid outer ring, re-rolled eight
      // times a second.
      int64_t n = hash32(7u * uint32_t(uint64_t(t8)) + 31u * uint32_t(x)) % 3 + 1;
      for (int64_t j = 0; j < n; ++j) f.put(x, h - 2 - j, cols[j]);
    }
    // Sparks on even rows along both sides, each shown on about half the ticks.
    for (int64_t y = 2; y < h; y += 2)
      if ((hash32(uint32_t(uint64_t(t8 + y))) & 1u) == 0) {
        f.put(1, y, B);
        f.put(w - 2, y, B);
      }
  } else if (s == "frame_pixel") {
    f.ring(0, [&](int64_t x, int64_t y, int64_t) { return opt((x + y) % 2 == 0 ? A : B); });
    // Ring 1 inverts the checker so that neighbouring rings contrast.
    f.ring(1, [&](int64_t x, int64_t y, int64_t) { return opt((x + y) % 2 == 0 ? B : A); });
  } else if (s == "frame_circuit") {
    f.solid(0, A);
    const int64_t t4 = toInt(4 * t);
    f.ring(1, [&](int64_t, int64_t, int64_t i) {
      int64_t m = i % 7;
      // A node every seven cells, lit on one node in three at a time, followed by three cells of
      // trace.
      if (m == 0) return opt((i / 7 + t4) % 3 == 0 ? Light(C, 0.5) : C);
      return m <= 3 ? opt(B) : opt();
    });
  } else {
    frame2(it, f, t);
  }
  return out;
}

// The item's effects are placed around the picture area (3..w-4 by 3..h-4). keep drops every
// effect cell that leaves the canvas or falls inside the picture, so effects only decorate the
// 3-cell border band, drawn after the frame cells.
std::vector<P> RenderFrame(const Item& it, int64_t w, int64_t h, double t) {
  std::vector<P> cells = renderFrameBase(it, w, h, t);
  if (it.Anim.empty()) return cells;
  Env e = timeOnly(t);
  pixelFX(it, cells, e, false);
  std::vector<P> back, front;
  surroundFX(it, back, front, fxBox{3, 3, w - 4, h - 4}, nullptr, cells, e);
  auto keep = [&](const P& p) {
    bool inside = p.X >= 0 && p.X < w && p.Y >= 0 && p.Y < h;
    bool band = p.X < 3 || p.Y < 3 || p.X >= w - 3 || p.Y >= h - 3;
    if (inside && band) cells.push_back(p);
  };
  for (const auto& p : back) keep(p);
  for (const auto& p : front) keep(p);
  return cells;
}

}  // namespace itemart
