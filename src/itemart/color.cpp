// Colour language: palette strings, blending, hue, letter colours, fill patterns and the shared
// integer helpers. These run per pixel per frame, so they keep no state and allocate nothing.
#include "itemart/color.h"

#include <cmath>

namespace itemart {

// The table is indexed by the letter minus 'F', so its 21 entries cover F to Z in order.
const uint32_t letterPalette[21] = {
    0x2F7D3C,  // F dark green
    0xA0A4B0,  // G grey
    0x5C6070,  // H dark grey
    0xD8F4FF,  // I ice
    0xF0DCC0,  // J beige
    0x2A2230,  // K near black
    0x5AB85A,  // L green
    0x5A3A22,  // M dark brown
    0x8A5A34,  // N brown
    0xD9962A,  // O ochre
    0xF596B4,  // P pink
    0x2B2F45,  // Q slate
    0xE04650,  // R red
    0xBFE8FF,  // S sky
    0x3FC1BF,  // T teal
    0x4F8FE0,  // U blue
    0x9B6AD8,  // V violet
    0xFAFAFF,  // W white
    0xFF8A3C,  // X orange
    0xFAC83C,  // Y yellow
    0xFFE9A8,  // Z cream
};

// These are the colours palC falls back to when an item has no palette at all.
const uint32_t defaultPalette[5] = {0x3FC1BF, 0x24827F, 0xFAC83C, 0xFAFAFF, 0xE04650};

namespace {

// Length of the white-space character at the front of s (ASCII and the Unicode spaces), 0 if none.
size_t spaceAtFront(std::string_view s) {
  if (s.empty()) return 0;
  unsigned char c = s[0];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && s.size() >= 2 && (uint8_t(s[1]) == 0x85 || uint8_t(s[1]) == 0xA0)) return 2;
  if (s.size() >= 3) {
    // Decodes a three-byte UTF-8 sequence; the code point only counts once the lead and
    // continuation bits check out. For example, E3 80 80 gives 0x3000.
    uint32_t cp = ((c & 0x0Fu) << 12) | ((uint8_t(s[1]) & 0x3Fu) << 6) | (uint8_t(s[2]) & 0x3Fu);
    bool three = (c & 0xF0) == 0xE0 && (uint8_t(s[1]) & 0xC0) == 0x80 && (uint8_t(s[2]) & 0xC0) == 0x80;
    if (three && (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                  cp == 0x202F || cp == 0x205F || cp == 0x3000))
      return 3;
  }
  return 0;
}

size_t spaceAtBack(std::string_view s) {
  if (s.empty()) return 0;
  // Tries the last one, two and three bytes, each of which must form a space of exactly that
  // length. A lone trailing A0 byte is not trimmed, but C2 A0 is.
  if (spaceAtFront(s.substr(s.size() - 1)) == 1) return 1;
  if (s.size() >= 2 && spaceAtFront(s.substr(s.size() - 2)) == 2) return 2;
  if (s.size() >= 3 && spaceAtFront(s.substr(s.size() - 3)) == 3) return 3;
  return 0;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint32_t channel(double v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  // NaN fails both comparisons above, so it is caught here. Other values round half up, so 127.5
  // becomes 128.
  if (std::isnan(v)) return 0;
  return uint32_t(v + 0.5);
}

}  // namespace

// Trims spaces at both ends and drops one leading '#', then needs exactly six hex digits. "
// #FAC83C " gives 0xFAC83C, while "#FFF" gives def.
uint32_t Hex(std::string_view s, uint32_t def) {
  while (size_t n = spaceAtFront(s)) s.remove_prefix(n);
  while (size_t n = spaceAtBack(s)) s.remove_suffix(n);
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6) return def;
  uint32_t v = 0;
  for (char c : s) {
    int d = hexDigit(c);
    if (d < 0) return def;
    v = v << 4 | uint32_t(d);
  }
  return v;
}

uint32_t mk(double r, double g, double b) { return channel(r) << 16 | channel(g) << 8 | channel(b); }

// Blends each channel linearly, with f 0 giving a and f 1 giving b. Halfway between black and
// white is 127.5 per channel, which rounds to 0x808080.
uint32_t Mix(uint32_t a, uint32_t b, double f) {
  auto ca = RGB(a), cb = RGB(b);
  auto one = [f](uint8_t x, uint8_t y) { return double(x) + (double(y) - double(x)) * f; };
  return mk(one(ca.r, cb.r), one(ca.g, cb.g), one(ca.b, cb.b));
}

uint32_t HSV(double h, double s, double v) {
  // The hue wraps into 0 to 360, negatives included, so -30 becomes 330 and falls in the last
  // sector. HSV(0, 1, 1) gives C 1 and X 0, so the result is 0xFF0000.
  double hh = std::fmod(h, 360.0);
  if (hh < 0) hh += 360;
  double C = s * v;
  double X = C * (1 - std::fabs(std::fmod(hh / 60, 2.0) - 1));
  double m = v - C;
  double r, g, b;
  if (hh < 60) r = C, g = X, b = 0;
  else if (hh < 120) r = X, g = C, b = 0;
  else if (hh < 180) r = 0, g = C, b = X;
  else if (hh < 240) r = 0, g = X, b = C;
  else if (hh < 300) r = X, g = 0, b = C;
  else r = C, g = 0, b = X;
  return mk((r + m) * 255, (g + m) * 255, (b + m) * 255);
}

double lum(uint32_t c) {
  auto ch = RGB(c);
  return 0.3 * ch.r + 0.59 * ch.g + 0.11 * ch.b;
}

uint32_t Item::palC(int i) const {
  // Explicit palette entries win. Slots up to 4 beyond them derive from the first colour or are
  // fixed, and an empty palette uses defaultPalette.
  if (i >= 0 && size_t(i) < pal.size()) return pal[size_t(i)];
  if (i < 0 || i > 4) return 0x000000;  // no renderer asks for these
  if (!pal.empty()) {
    switch (i) {
      case 1: return Dark(pal[0], 0.3);
      case 2: return Light(pal[0], 0.55);
      case 3: return 0xFAC83C;
      default: return 0xFAFAFF;
    }
  }
  return defaultPalette[i];
}

std::optional<uint32_t> Item::letter(unsigned char ch) const {
  // Lookup order: '.' and blank are always empty, then the item's own map, slots A to E, shades a
  // to d and the fixed F to Z. Anything else is empty.
  if (ch == '.' || ch == ' ') return std::nullopt;
  if (mp) {
    auto f = mp->find(ch);
    if (f != mp->end()) return f->second;
  }
  if (ch >= 'A' && ch <= 'E') return palC(ch - 'A');
  switch (ch) {
    case 'a': return Dark(palC(0), 0.28);
    case 'b': return Dark(palC(1), 0.28);
    case 'c': return Light(palC(0), 0.45);
    case 'd': return Light(palC(1), 0.45);
  }
  if (ch >= 'F' && ch <= 'Z') return letterPalette[ch - 'F'];
  return std::nullopt;
}

std::optional<uint32_t> Item::colorAt(unsigned char ch, int x, int y, int n, double t) const {
  auto c = letter(ch);
  if (!c) return c;
  if ((ch == 'A' || ch == 'a' || ch == 'c') && Anim.Has("rainbow")) {
    // The hue moves 30 degrees per diagonal step and 160 per unit of t; x 1, y 2 at t 0 gives 90.
    uint32_t h = HSV(30.0 * (double(x) + double(y)) + 160 * t, 0.62, 0.97);
    if (ch == 'A') return h;
    if (ch == 'a') return Dark(h, 0.25);
    return Light(h, 0.45);
  }
  if (ch == 'A') return patColor(x, y, n, *c);
  return c;
}

uint32_t Item::patColor(int x, int y, int n, uint32_t base) const {
  const std::string& p = Draw.Pat;
  // 64-bit sums: block coordinates are small, but never let them overflow.
  int64_t X = x, Y = y;
  if (p == "dots") return (X + 2 * Y) % 4 == 1 ? palC(2) : base;
  if (p == "checker") return (X + Y) % 2 == 1 ? palC(2) : base;
  if (p == "stripes") return X % 2 == 1 ? palC(2) : base;
  if (p == "hstripes") return Y % 2 == 1 ? palC(2) : base;
  // A cell is a star where 7x + 5y leaves 3 after division by 11, as at x 0, y 5.
  if (p == "stars") return (7 * X + 5 * Y) % 11 == 3 ? 0xFFFBE6 : base;
  // The gradient runs from base at row 0 to slot 2 at row n - 1. An n of 1 or less keeps base,
  // which also avoids dividing by zero.
  if (p == "gradient") return n > 1 ? Mix(base, palC(2), double(y) / double(n - 1)) : base;
  return base;
}

uint32_t strSeed(std::string_view s) {
  uint32_t h = 0x811C9DC5u;
  for (char c : s) {
    h ^= uint8_t(c);
    h *= 0x01000193u;
  }
  return h;
}

int64_t toInt(double v) {
  if (std::isnan(v)) return 0;
  // Saturates at the int64 range, and NaN becomes 0; values inside the range truncate toward zero.
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return int64_t(v);
}

// Halves round toward positive, so 2.5 gives 3 and -2.5 gives -2.
int64_t iround(double v) { return toInt(std::floor(v + 0.5)); }

box4 bbox(const std::vector<P>& px) {
  // With no points the sentinel box stays inverted, with minX above maxX.
  box4 b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (const auto& p : px) {
    if (p.X < b.minX) b.minX = p.X;
    if (p.Y < b.minY) b.minY = p.Y;
    if (p.X > b.maxX) b.maxX = p.X;
    if (p.Y > b.maxY) b.maxY = p.Y;
  }
  return b;
}

}  // namespace itemart
