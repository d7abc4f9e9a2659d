// Render environment and the pixel helpers every item and effect renderer shares.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "itemart/db.h"

namespace itemart {

// What the renderers need to know about the mascot being drawn.
struct Env {
  // Body rows of the species worn now. Null means none given (the default body is used); an empty
  // list is a body without rows. The caller keeps the rows alive while rendering.
  const std::vector<std::string>* Body = nullptr;
  double T = 0;         // animation time in seconds, never negative
  bool Moving = false;  // the mascot walks
  bool Left = false;    // the current or last walk goes toward smaller x
  double Burst = 0;     // seconds since the last celebration burst, 99 when none

  const std::vector<std::string>& rows() const;
};

// The box an effect surrounds, all four edges inclusive.
struct fxBox {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  constexpr double cx() const { return double(x0 + x1) / 2; }
  constexpr double cy() const { return double(y0 + y1) / 2; }
  constexpr int64_t w() const { return x1 - x0 + 1; }
  constexpr int64_t h() const { return y1 - y0 + 1; }
};

// The whole 15 x 12 body.
inline constexpr fxBox bodyBox{0, 0, 14, 11};

double frac(double v);
// 0 while f < e, then one sine hump over the rest of the cycle.
double smoothPulse(double f, double e);
// Whether (x, y) lies on a cell of rows that is not ".".
bool solidAt(const std::vector<std::string>& rows, int64_t x, int64_t y);
// Glyph cells from (x, y): '#' in c, '+' lighter, '-' darker, anything else empty.
std::vector<P> shape(int64_t x, int64_t y, uint32_t c, const std::vector<std::string>& glyph);
// A pale outline around the pixels that breathes with t; only the outline is returned.
std::vector<P> glowOutline(const std::vector<P>& px, const Item& it, double t);
// A copy of the pixels with two twinkles and, on some beats, a star beside the top row.
std::vector<P> sparkle(const std::vector<P>& px, uint32_t seed, double t);

}  // namespace itemart
