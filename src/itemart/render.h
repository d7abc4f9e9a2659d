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

// Pixels to paint behind the mascot's body and in front of it.
struct fxLists {
  std::vector<P> back, front;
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

// One worn item for one frame, by slot: a template, the item's own rows, a code-drawn back or an
// effect renderer, then its animation and effects. No item, or a slot drawn elsewhere (species, fur,
// title, room), gives two empty lists.
fxLists Render(const Item* it, const Env& env);
// The default origin of an item's own rows by slot, before its own Ox and Oy replace either part.
struct cellXY {
  int64_t x = 0, y = 0;
};
cellXY pxOrigin(const Item& it);
// Each drawn cell of rows twice, as a wing on both sides of the body, from the item's Oy (or row 2).
void mirrorRows(const Item& it, std::vector<P>& out, const std::vector<std::string>& rows, double t);
// A back item without rows of its own: the code-drawn capes, shell and jetpack, or its template.
fxLists renderBack(const Item& it, double t);
// Flutter, bob, glow and sparkle by the item's animation names.
void animate(const Item& it, std::vector<P>& px, double t);

// The five body colours.
struct bodyColors {
  uint32_t fur, shade, light, pink, ink;
  bool operator==(const bodyColors&) const = default;
};
inline constexpr bodyColors defaultBody{0x3FC1BF, 0x248280, 0xBEF0EE, 0xF696A0, 0x123234};
// Body colours of a species or fur item; the default body without an item or colours.
bodyColors FurColors(const Item* it);
// The pattern kind of a fur or species item ("fur_stripes").
std::string furKind(const Item& it);
// The pattern colour of fur cell (x, y); FurPixel adds the item's colour effects.
uint32_t furPixel(const Item& it, int64_t x, int64_t y, double t);
uint32_t FurPixel(const Item& it, int64_t x, int64_t y, double t);
// The body sprite: the rows in the five colours (fur cells patterned by furItem when given), then
// the eyes and the mouth in ink over them. No rows: the "classic" body.
std::vector<P> RenderBody(const std::vector<std::string>* rows, const bodyColors& c, const Item* furItem, double t);

}  // namespace itemart
