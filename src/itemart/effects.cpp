// Effect clock and day-night tint.
#include "itemart/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "itemart/color.h"

namespace itemart {

double demoHour(double t) { return std::fmod(3 * t + 10, 24.0); }

// A plain pointer: constant-initialised, so it is set before any other code of the program runs.
hourFn HourFunc = demoHour;

double nightFactor(double h) {
  if (h >= 21 || h < 5) return 1;
  if (h < 7) return (7 - h) * 0.5;
  if (h >= 19) return (h - 19) * 0.5;
  return 0;
}

double duskFactor(double h) {
  return std::max(0.0, 1 - std::min(std::fabs(h - 6.5), std::fabs(h - 19.5)) / 1.5);
}

uint32_t dayTint(uint32_t c, double h) {
  double n = nightFactor(h), d = duskFactor(h);
  if (n > 0) {
    uint32_t night = Mix(Mix(c, 0x000000, 0.35), 0x1A2258, 0.45);
    c = Mix(c, night, 0.8 * n);
  }
  if (d > 0) c = Mix(c, 0xFF9A50, 0.28 * d);
  if (n == 0 && d == 0) c = Mix(c, 0xFFFFFF, 0.06);
  return c;
}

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
  return mk(m[0] * R + m[1] * G + m[2] * B, m[3] * R + m[4] * G + m[5] * B, m[6] * R + m[7] * G + m[8] * B);
}

}  // namespace itemart
