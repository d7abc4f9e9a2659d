// The colour language of the item art: colours are 0xRRGGBB with the top byte zero.
//
// <windows.h> defines a function-like macro RGB(r,g,b). Code that sees it calls this package's RGB
// as (itemart::RGB)(c), which the preprocessor leaves alone.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "itemart/db.h"

#pragma push_macro("RGB")
#undef RGB

namespace itemart {

struct rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const rgb&) const = default;
};

// Splits a colour into its red, green and blue bytes.
constexpr rgb RGB(uint32_t c) {
  return {uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)};
}

// "#" and six hex digits, white space around allowed; anything else gives def.
uint32_t Hex(std::string_view s, uint32_t def);
// Each channel clamped to 0..255 and rounded half up.
uint32_t mk(double r, double g, double b);
// Blends a toward b by f; f outside 0..1 extrapolates.
uint32_t Mix(uint32_t a, uint32_t b, double f);
inline uint32_t Dark(uint32_t c, double f) { return Mix(c, 0x000000, f); }
inline uint32_t Light(uint32_t c, double f) { return Mix(c, 0xFFFFFF, f); }
// Hue in degrees (any size), s and v from 0 to 1.
uint32_t HSV(double h, double s, double v);
double lum(uint32_t c);

// Fixed colours of the capital letters F to Z, indexed by letter - 'F'.
extern const uint32_t letterPalette[21];
// Slots A to E of an item whose palette is empty.
extern const uint32_t defaultPalette[5];

// FNV-1a over the bytes of s; the item seed is strSeed(item.ID).
uint32_t strSeed(std::string_view s);
// The lowbias32 integer mixer behind every pseudo-random choice of the item art.
constexpr uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// floor(v + 0.5); NaN gives 0 and values beyond the 64-bit range saturate.
int64_t iround(double v);
// The integer part of v with the same guards as iround.
int64_t toInt(double v);

struct box4 {
  int64_t minX, minY, maxX, maxY;
  bool operator==(const box4&) const = default;
};
// Bounding box of a pixel list; an empty list gives (2^30, 2^30, -2^30, -2^30).
box4 bbox(const std::vector<P>& px);

}  // namespace itemart

#pragma pop_macro("RGB")
