// Render environment and shared pixel helpers.
#include "itemart/render.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/fx.h"
#include "itemart/tpl_emote.h"
#include "itemart/tpl_wear.h"

namespace itemart {

// A null Body falls back to the "pemmi" body template; at() throws std::out_of_range if that entry
// is absent from bodyTpls().
const std::vector<std::string>& Env::rows() const {
  if (Body) return *Body;
  return bodyTpls().at("pemmi");
}

// The fractional part is measured from the floor, so negative inputs give values in [0, 1):
// frac(-0.25) is 0.75.
double frac(double v) { return v - std::floor(v); }

// Past the threshold the sine argument runs from 0 to pi as f goes from e to 1. For example, e =
// 0.5 and f = 0.75 gives sin(pi * 0.5) = 1, the peak.
double smoothPulse(double f, double e) {
  if (f < e) return 0;
  return std::sin(std::numbers::pi * (f - e) / (1 - e));
}

// Negative coordinates are rejected before the unsigned comparison. Rows may differ in length, so
// each row is checked on its own, and anything outside counts as empty.
bool solidAt(const std::vector<std::string>& rows, int64_t x, int64_t y) {
  if (y < 0 || uint64_t(y) >= rows.size()) return false;
  const auto& r = rows[size_t(y)];
  if (x < 0 || uint64_t(x) >= r.size()) return false;
  return r[size_t(x)] != '.';
}

// The light and dark shades are computed once per call. Glyph cell (k, j) lands at (x + k, y + j),
// so {"#+"} at (2, 3) yields (2, 3, c) and (3, 3, light).
std::vector<P> shape(int64_t x, int64_t y, uint32_t c, const std::vector<std::string>& glyph) {
  std::vector<P> out;
  uint32_t light = Light(c, 0.55), dark = Dark(c, 0.3);
  for (size_t j = 0; j < glyph.size(); ++j)
    for (size_t k = 0; k < glyph[j].size(); ++k) {
      char ch = glyph[j][k];
      int64_t px = x + int64_t(k), py = y + int64_t(j);
      if (ch == '#') out.push_back({px, py, c});
      else if (ch == '+') out.push_back({px, py, light});
      else if (ch == '-') out.push_back({px, py, dark});
    }
  return out;
}

// colorAt decides each cell from its letter, column, row, row count n and time. Cells it gives no
// colour for stay transparent and add no pixel.
void Item::spriteRows(std::vector<P>& out, const std::vector<std::string>& rows, int64_t ox, int64_t oy,
                      double t) const {
  int n = int(rows.size());
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t k = 0; k < rows[j].size(); ++k)
      if (auto c = colorAt((unsigned char)rows[j][k], int(k), int(j), n, t))
        out.push_back({ox + int64_t(k), oy + int64_t(j), *c});
}

// The icon is centred on (cx, cy) using the first row's width and the row count. A 5-wide, 3-tall
// icon at (16, 9) starts at (14, 8). An empty name, an unknown name or an empty icon draws
// nothing.
void Item::accessory(std::vector<P>& out, int64_t cx, int64_t cy, double t) const {
  if (Draw.Acc.empty()) return;
  const auto& tbl = accTpls();
  auto f = tbl.find(Draw.Acc);
  if (f == tbl.end() || f->second.empty()) return;
  const auto& icon = f->second;
  spriteRows(out, icon, cx - int64_t(icon[0].size() / 2), cy - int64_t(icon.size() / 2), t);
}

namespace {

// Hash-set key for a pixel position. cellHash multiplies x by a fixed odd constant before the XOR
// with y, so x and y are not simply XORed bit for bit.
struct cell {
  int64_t x, y;
  bool operator==(const cell&) const = default;
};
struct cellHash {
  size_t operator()(const cell& c) const {
    return std::hash<uint64_t>{}(uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.y));
  }
};

}  // namespace

// Rather than showing a constant outline, the glow appears only while sin(3t) >= -0.35. Over that
// range the lightening amount 0.35 * s + 0.3 runs from 0.1775 up to 0.65. Each 4-neighbour of a
// sprite pixel that is not itself a sprite pixel becomes one outline pixel.
std::vector<P> glowOutline(const std::vector<P>& px, const Item& it, double t) {
  double s = std::sin(3 * t);
  if (s < -0.35) return {};
  uint32_t col = Light(Light(it.palC(2), 0.3), 0.35 * s + 0.3);
  // inList holds the sprite cells. inOut stops a cell shared as a neighbour by several pixels from
  // being emitted twice.
  std::unordered_set<cell, cellHash> inList, inOut;
  inList.reserve(px.size());
  for (const auto& p : px) inList.insert({p.X, p.Y});
  std::vector<P> out;
  for (const auto& p : px) {
    // Neighbours step with wrap-around instead of overflowing at the ends of the range.
    const cell nb[4] = {{int64_t(uint64_t(p.X) + 1), p.Y},
                        {int64_t(uint64_t(p.X) - 1), p.Y},
                        {p.X, int64_t(uint64_t(p.Y) + 1)},
                        {p.X, int64_t(uint64_t(p.Y) - 1)}};
    for (const auto& c : nb) {
      if (inList.count(c) || inOut.count(c)) continue;
      inOut.insert(c);
      out.push_back({c.x, c.y, col});
    }
  }
  return out;
}

std::vector<P> sparkle(const std::vector<P>& px, uint32_t seed, double t) {
  // With no pixel there is nothing to twinkle and no row to put the star beside.
  if (px.empty()) return {};
  std::vector<P> out = px;
  // The beat index comes from 4 * t, so the twinkles move about four times per second.
  int64_t f = toInt(4 * t);
  for (uint32_t i = 0; i < 2; ++i) {
    // Both picks hash the beat, the loop index and the seed. They may land on the same pixel,
    // giving one visible twinkle.
    uint32_t h = hash32(uint32_t(uint64_t(f)) * 31u + 101u * i + seed);
    out[h % out.size()].C = 0xFFFFFF;
  }
  box4 b = bbox(px);
  // k selects the star for this beat. For f = 3 and seed = 10, (3 + 10 % 7) % 5 = 1, which gives
  // the cross. For negative f the C++ remainder can be negative, and then no branch below adds a
  // star.
  int64_t k = f >= 0 ? int64_t((uint64_t(f) + seed % 7) % 5) : (f + int64_t(seed % 7)) % 5;
  int64_t y = b.minY;
  // An odd seed puts the star one column left of the bounding box, an even seed one column right.
  // It always sits on the top row.
  int64_t x = (seed & 1) ? b.minX - 1 : b.maxX + 1;
  // k = 0 or 2 gives a single pale dot, k = 1 a five-cell cross, and k = 3 or 4 nothing.
  if (k == 0 || k == 2) {
    out.push_back({x, y, 0xFFF6C0});
  } else if (k == 1) {
    out.push_back({x, y, 0xFFFFFF});
    out.push_back({x - 1, y, 0xFFE680});
    out.push_back({x + 1, y, 0xFFE680});
    out.push_back({x, y - 1, 0xFFE680});
    out.push_back({x, y + 1, 0xFFE680});
  }
  return out;
}

// ---- Item renderer ------------------------------------------------------------------------------

cellXY pxOrigin(const Item& it) {
  // Slots not listed below keep the origin (0, 0).
  cellXY o;
  // Head rows sit directly above the body: three rows start at y = -3.
  if (it.Slot == "head") o = {0, -int64_t(it.Draw.Px.size())};
  else if (it.Slot == "back") o = {-3, 2};
  else if (it.Slot == "face") o = {0, 3};
  else if (it.Slot == "neck") o = {0, 8};
  if (it.Draw.Ox) o.x = *it.Draw.Ox;
  if (it.Draw.Oy) o.y = *it.Draw.Oy;
  return o;
}

// Cell k is drawn at k - 5 and at 19 - k, a reflection about x = 7, so k = 0 lands on -5 and 19.
// Ox plays no part here.
void mirrorRows(const Item& it, std::vector<P>& out, const std::vector<std::string>& rows, double t) {
  int64_t y0 = it.Draw.Oy.value_or(2);
  int n = int(rows.size());
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t k = 0; k < rows[j].size(); ++k)
      if (auto c = it.colorAt((unsigned char)rows[j][k], int(k), int(j), n, t)) {
        out.push_back({int64_t(k) - 5, y0 + int64_t(j), *c});
        out.push_back({19 - int64_t(k), y0 + int64_t(j), *c});
      }
}

namespace {

// The cape widens downward by w columns on each side of the 15-wide body. For a short cape, y = 4
// gives w = 1 (x from -1 to 15) and y = 12 gives w = 3 (x from -3 to 17). A long cape stops
// widening at w = 3.
void cape(const Item& it, fxLists& out, double t) {
  const std::string& tpl = it.Draw.Tpl;
  bool longCape = tpl == "back_cape_long", split = tpl == "back_cape_split";
  int64_t top = longCape ? 3 : 4, last = longCape ? 13 : 12, n = last - top + 1;
  uint32_t B = it.palC(1), C = it.palC(2);
  for (int64_t y = top; y <= last; ++y) {
    int64_t d = y - top;
    int64_t w = longCape ? std::min<int64_t>(d / 2 + 1, 3) : d / 3 + 1;
    for (int64_t x = -w; x <= 14 + w; ++x) {
      std::optional<uint32_t> c;
      // Side edges take palette colour 1 and the bottom row colour 2. Inside, the column passed to
      // colorAt is offset by w so the leftmost cell is 0. The split cape uses letter 'D' right of
      // x = 7.
      if (x == -w || x == 14 + w) c = B;
      else if (y == last) c = C;
      else if (split && x > 7) c = it.colorAt('D', int(x + w), int(d), int(n), t);
      else c = it.colorAt('A', int(x + w), int(d), int(n), t);
      if (c) out.back.push_back({x, y, *c});
    }
  }
  // One front pixel at (7, 8) in palette colour 3, drawn over the body.
  out.front.push_back({7, 8, it.palC(3)});
  if (!it.Draw.Acc.empty()) {
    // The accessory is drawn twice, at (-2, 9) and (16, 9), one on each side of the body.
    it.accessory(out.back, -2, 9, t);
    it.accessory(out.back, 16, 9, t);
  }
}

void shell(const Item& it, fxLists& out) {
  uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  for (int64_t y = 3; y <= 11; ++y) {
    // v runs from -0.87 at row 3 to 0.87 at row 11. The half-width is widest at row 7 (9.5 before
    // toInt) and narrows toward both ends; max(0, ...) keeps the square root's argument
    // non-negative.
    double v = double(y - 7) / 4.6;
    int64_t r = toInt(9.5 * std::sqrt(std::max(0.0, 1 - v * v)));
    for (int64_t x = 7 - r; x <= 7 + r; ++x) {
      uint32_t c;
      // Outline cells take colour 1 and a staggered lattice of cells takes colour 2, with the rest
      // filled in colour 0.
      if (x == 7 - r || x == 7 + r || y == 3 || y == 11) c = B;
      else if ((x + 2 * (y % 2)) % 4 == 0 || y % 3 == 0) c = C;
      else c = A;
      out.back.push_back({x, y, c});
    }
  }
}

void jetpack(const Item& it, fxLists& out, double t) {
  uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  // The frame index from 10 * t swaps the two flame rows' colours every frame.
  int64_t f = toInt(10 * t);
  uint32_t row10 = f % 2 == 0 ? Light(C, 0.6) : C, row11 = f % 2 == 0 ? C : Light(C, 0.6);
  // Two tanks, two columns wide, at x = -2 and x = 15, one on each side of the body.
  for (int64_t x0 : {int64_t(-2), int64_t(15)}) {
    for (int64_t y = 2; y <= 9; ++y)
      for (int64_t x = x0; x <= x0 + 1; ++x) {
        uint32_t c = A;
        if (y == 2 || y == 5) c = B;
        else if (x == x0 && (y == 3 || y == 4 || y == 6 || y == 7 || y == 8)) c = Light(A, 0.3);
        out.back.push_back({x, y, c});
      }
    for (int64_t x = x0; x <= x0 + 1; ++x) out.back.push_back({x, 10, row10});
    for (int64_t x = x0; x <= x0 + 1; ++x) out.back.push_back({x, 11, row11});
    // The extra flame cell at row 12 shows only when toInt(7t) % 3 is nonzero, and it shifts by
    // one column with the frame parity.
    if (toInt(7 * t) % 3 != 0) out.back.push_back({x0 + f % 2, 12, row11});
  }
  // Straps in a fixed colour cross the body in front at x = 3 and x = 11, rows 6 to 9.
  for (int64_t x : {3, 11})
    for (int64_t y = 6; y <= 9; ++y) out.front.push_back({x, y, 0x5A5E6E});
}

// Only these four slots have template tables. A null result makes Render return empty lists.
const tplTable* wearTable(std::string_view slot) {
  if (slot == "head") return &hatTpls();
  if (slot == "face") return &faceTpls();
  if (slot == "neck") return &neckTpls();
  if (slot == "back") return &backTpls();
  return nullptr;
}

}  // namespace

fxLists renderBack(const Item& it, double t) {
  fxLists out;
  const std::string& tpl = it.Draw.Tpl;
  // Code-drawn backs are matched by exact template name before the template table is searched.
  if (tpl == "back_cape" || tpl == "back_cape_long" || tpl == "back_cape_split") {
    cape(it, out, t);
    return out;
  }
  if (tpl == "back_shell") {
    shell(it, out);
    return out;
  }
  if (tpl == "back_jetpack") {
    jetpack(it, out, t);
    return out;
  }
  const auto& tbl = backTpls();
  auto f = tbl.find(tpl);
  if (f == tbl.end()) return out;
  const spriteTpl& s = f->second;
  if (s.mirror) mirrorRows(it, out.back, s.rows, t);
  else it.spriteRows(out.back, s.rows, s.ox, s.oy, t);
  // A negative accX means the template has no accessory spot.
  if (s.accX >= 0) it.accessory(out.back, s.ox + s.accX, s.oy + s.accY, t);
  // Front rows share the template origin even when the back rows were mirrored.
  it.spriteRows(out.front, s.front, s.ox, s.oy, t);
  if (tpl == "back_lute")
    for (int64_t y = 3; y <= 9; ++y) out.front.push_back({14 - y, y, Dark(it.palC(1), 0.2)});
  return out;
}

void animate(const Item& it, std::vector<P>& px, double t) {
  if (px.empty()) return;
  // Steps run in order: flutter and bob move pixels first, glow outlines the moved pixels, and
  // sparkle runs last, so it can recolour outline pixels and places its star from their bounding
  // box.
  if (it.Anim.Has("flutter")) {
    double s = std::sin(8 * t);
    bool back = it.Slot == "back", winged = it.Draw.Mirror;
    if (!winged) {
      auto f = backTpls().find(it.Draw.Tpl);
      winged = f != backTpls().end() && f->second.mirror;
    }
    for (auto& p : px) {
      if (back && winged) {
        // d measures how far a pixel lies beyond the body edges (right of x = 14 or left of x =
        // 0); pixels over the body give d <= 0. For x = 18, d = 4, so with s = 0.7 the pixel rises
        // by two.
        int64_t d = p.X > 14 ? p.X - 14 : -p.X;
        if (d >= 2 && s > 0.2) --p.Y;
        if (d >= 4 && s > 0.65) --p.Y;
      } else if (back && p.X >= 16 && p.Y < 0) {
        p.Y += iround(0.7 * std::sin(7 * t + 1.2 * double(p.X)));
      } else if (back || it.Slot == "neck") {
        if (p.Y >= 9) p.X += iround(0.8 * std::sin(6 * t + 0.9 * double(p.Y)));
      } else {
        p.X += iround(0.6 * std::sin(6 * t + 1.3 * double(p.Y)));
      }
    }
  }
  // Everything lifts one row during the half of each cycle where sin(3.2t) is positive.
  if (it.Anim.Has("bob") && std::sin(3.2 * t) > 0)
    for (auto& p : px) --p.Y;
  if (it.Anim.Has("glow")) {
    auto outline = glowOutline(px, it, t);
    outline.insert(outline.end(), px.begin(), px.end());
    px = std::move(outline);
  }
  // A mythic item with no animation names still sparkles. Seeding from the ID keeps its star side
  // stable across frames.
  if (it.Anim.Has("sparkle") || (it.Rarity == "mythic" && it.Anim.empty())) px = sparkle(px, strSeed(it.ID), t);
}

fxLists Render(const Item* it, const Env& env) {
  fxLists out;
  if (!it) return out;
  const std::string& slot = it->Slot;
  double t = env.T;
  // Emote, frame and trail slots return early, so no animation or pixel effects are applied to
  // them.
  if (slot == "emote") {
    out.front = RenderEmote(*it, 12, -8, t);
    return out;
  }
  if (slot == "frame") {
    out.front = RenderFrame(*it, 21, 22, t);
    // The frame is rendered with 21 and 22, then moved 3 left and 9 up.
    for (auto& p : out.front) p.X -= 3, p.Y -= 9;
    return out;
  }
  if (slot == "trail") {
    out.back = TrailParticles(it, env);
    return out;
  }
  // Aura output gets effects but no animate pass.
  if (slot == "aura") {
    out = renderAura(*it, env);
    pixelFX(*it, out.back, env, true);
    pixelFX(*it, out.front, env, false);
    surroundFX(*it, out.back, out.front, bodyBox, &env.rows(), {}, env);
    return out;
  }
  const tplTable* tbl = wearTable(slot);
  if (!tbl) return out;
  // The item's own rows take priority over any template. Only back rows can be mirrored or split
  // into back and front; other slots draw them in front.
  if (!it->Draw.Px.empty()) {
    cellXY o = pxOrigin(*it);
    if (slot == "back") {
      if (it->Draw.Mirror) mirrorRows(*it, out.back, it->Draw.Px, t);
      else it->spriteRows(out.back, it->Draw.Px, o.x, o.y, t);
      it->spriteRows(out.front, it->Draw.Front, o.x, o.y, t);
    } else {
      it->spriteRows(out.front, it->Draw.Px, o.x, o.y, t);
    }
  } else if (slot == "back") {
    out = renderBack(*it, t);
  } else {
    // An unknown template draws nothing of its own; its effects still run, as for every slot.
    auto f = tbl->find(it->Draw.Tpl);
    if (f != tbl->end()) {
      const spriteTpl& s = f->second;
      it->spriteRows(out.front, s.rows, s.ox, s.oy, t);
      if (s.accX >= 0) it->accessory(out.front, s.ox + s.accX, s.oy + s.accY, t);
    }
  }
  // Each list is animated separately. Glow and sparkle therefore see the front and back pixels
  // apart, and a list left empty stays empty.
  animate(*it, out.front, t);
  animate(*it, out.back, t);
  pixelFX(*it, out.front, env, false);
  pixelFX(*it, out.back, env, true);
  surroundFX(*it, out.back, out.front, bodyBox, &env.rows(), {}, env);
  return out;
}

// ---- Mascot body and fur ------------------------------------------------------------------------

bodyColors FurColors(const Item* it) {
  // Without an item, or with neither a palette nor rows of its own, the default colours are
  // returned.
  if (!it || (it->pal.empty() && it->Draw.Px.empty())) return defaultBody;
  uint32_t A = it->palC(0);
  // Shade and light derive from palette colour 0. Pink and ink are filled in next.
  bodyColors c{A, Dark(A, 0.3), Light(A, 0.55), 0, 0};
  // Palette entry 3 overrides the pink. Otherwise it is colour 0 mixed 60% toward a fixed colour.
  c.pink = it->pal.size() >= 4 ? it->pal[3] : Mix(A, 0xF57890, 0.6);
  // Palette entry 4 overrides the ink. Otherwise the ink contrasts with the fur: light when
  // luminance is below 70, dark otherwise.
  c.ink = it->pal.size() >= 5 ? it->pal[4] : lum(A) < 70 ? 0xF2F2FF : 0x2E1E1A;
  return c;
}

std::string furKind(const Item& it) {
  // A species with pattern "tiger" gives "fur_tiger"; an empty pattern or "none" gives
  // "fur_solid". Other items use their template name.
  if (it.Slot == "species") return it.Draw.Pat.empty() || it.Draw.Pat == "none" ? "fur_solid" : "fur_" + it.Draw.Pat;
  return it.Draw.Tpl;
}

namespace {

// Patterns that test this rectangle leave x 3–11, y 3–8 in colour 0.
constexpr bool inFace(int64_t x, int64_t y) { return x >= 3 && x <= 11 && y >= 3 && y <= 8; }
// Hashes the low 32 bits of v.
constexpr uint32_t h32(int64_t v) { return hash32(uint32_t(uint64_t(v))); }

}  // namespace

uint32_t furPixel(const Item& it, int64_t x, int64_t y, double t) {
  const uint32_t A = it.palC(0), B = it.palC(1), C = it.palC(2);
  // A fur item with its own rows colours cells by letter. Cells outside the rows, or without a
  // letter colour, fall back to colour 0. With sparkle, about one cell in 23 per beat turns white.
  if (it.Slot == "fur" && !it.Draw.Px.empty()) {
    const auto& rows = it.Draw.Px;
    if (y >= 0 && size_t(y) < rows.size() && x >= 0 && size_t(x) < rows[size_t(y)].size())
      if (auto c = it.letter((unsigned char)rows[size_t(y)][size_t(x)])) {
        if (it.Anim.Has("sparkle") && h32(17 * y + 31 * x + 131 * toInt(4 * t)) % 23 == 0) return 0xFFFFFF;
        return *c;
      }
    return A;
  }
  // Body cells are never negative; anything else is no fur cell and keeps the remainders below in range.
  if (x < 0 || y < 0) return A;
  const std::string k = furKind(it);
  const bool face = inFace(x, y);
  if (k == "fur_dots") return !face && y % 2 == 0 && (x + y / 2) % 3 == 0 ? B : A;
  if (k == "fur_mask") return y >= 3 && y <= 6 && x >= 2 && x <= 12 && x != 7 ? B : A;
  if (k == "fur_belly") return (y >= 7 && x >= 4 && x <= 10) || (y == 9 && x >= 3 && x <= 11) ? B : A;
  if (k == "fur_socks") return y >= 9 ? B : A;
  if (k == "fur_split") return x > 7 || (x == 7 && y % 2 == 0) ? B : A;
  if (k == "fur_spots") {
    bool on = (x >= 1 && x <= 3 && (y == 7 || y == 8)) || (x >= 10 && x <= 12 && (y == 1 || y == 2)) ||
              ((x == 6 || x == 7) && y == 9) || (x == 13 && y == 7) || (x == 2 && y == 2);
    return on ? B : A;
  }
  if (k == "fur_plaid") {
    if (x % 4 == 1 && y % 4 == 2) return C;
    return x % 4 == 1 || y % 4 == 2 ? B : A;
  }
  bool crown = (y == 0 || y == 1) && (x == 5 || x == 7 || x == 9);
  if (k == "fur_tiger") return ((x < 3 || x > 11) && y % 3 == 1) || crown || (y == 9 && x % 3 == 1) ? B : A;
  if (k == "fur_stripes") return (!face && x % 3 == 1) || crown ? B : A;
  if (k == "fur_zigzag") {
    static constexpr int64_t o[4] = {0, 1, 2, 1};
    // x is non-negative here, so o[x % 4] stays in bounds. The offsets shift the stripe by 0, 1,
    // 2, 1 rows, forming a zigzag.
    return !face && (y + o[x % 4]) % 4 == 0 ? B : A;
  }
  if (k == "fur_checker") return !face && (x / 2 + y / 2) % 2 == 0 ? B : A;
  if (k == "fur_hearts") {
    if (face) return A;
    // A 4-row by 5-column tile, with the heart in rows 0–2 of each tile.
    int64_t r = y % 4, c = x % 5;
    bool on = (r == 0 && (c == 1 || c == 3)) || (r == 1 && c >= 1 && c <= 3) || (r == 2 && c == 2);
    return on ? B : A;
  }
  if (k == "fur_swirl") return (x + 2 * y) % 6 == 0 || (2 * x + y) % 11 == 3 ? B : A;
  if (k == "fur_scales") {
    if (y % 2 == 0) return x % 3 == 0 ? B : x % 3 == 1 ? Light(A, 0.15) : A;
    return x % 3 == 2 ? B : x % 3 == 0 ? Light(A, 0.15) : A;
  }
  if (k == "fur_circuit")
    return ((y == 2 || y == 9) && x % 5 != 0) || ((x == 1 || x == 13) && y >= 3 && y <= 8) ? B : A;
  if (k == "fur_sprinkles") {
    if (face || h32(7 * x + 131 * y) % 5 != 0) return A;
    const uint32_t pick[4] = {B, C, it.palC(3), 0xFFFFFF};
    return pick[h32(3 * x + 11 * y) % 4];
  }
  if (k == "fur_stars") {
    // Stars sit on a fixed lattice, and each one is white on about one beat in five of 3 * t.
    if ((7 * x + 5 * y) % 13 != 0) return A;
    return h32(13 * x + 7 * y + toInt(3 * t)) % 5 == 0 ? 0xFFFFFF : B;
  }
  if (k == "fur_galaxy") {
    if ((5 * x + 3 * y) % 11 == 0) return toInt(3 * t + double(x)) % 4 == 0 ? 0xFFFFFF : B;
    if ((x + y) % 9 == 0) return C;
    // The background darkens downward: row 0 is colour 0, row 12 would be the full darker shade.
    return Mix(A, Dark(A, 0.4), double(y) / 12);
  }
  if (k == "fur_marble") {
    double m = std::sin(2.2 * std::sin(0.7 * double(y)) + 0.9 * double(x)) + std::sin(0.5 * double(y));
    // The value m lies in [-2, 2], so colour 1 fills the high ridges and colour 2 the low troughs.
    return m > 1.1 ? B : m < -1.2 ? C : A;
  }
  if (k == "fur_ombre") {
    double v = double(y) / 11;
    // y = 0 to 11 maps v from 0 to 1. For example, y = 5 gives Mix(A, B, 0.91) and y = 11 gives
    // pure C.
    return v < 0.5 ? Mix(A, B, 2 * v) : Mix(B, C, 2 * (v - 0.5));
  }
  if (k == "fur_gradient") return Mix(A, B, double(y) / 11);
  // Hue moves 32 per row, 6 per column and 90 per second.
  if (k == "fur_rainbow") return HSV(32 * double(y) + 6 * double(x) + 90 * t, 0.55, 0.96);
  return A;
}

uint32_t FurPixel(const Item& it, int64_t x, int64_t y, double t) {
  uint32_t c = furPixel(it, x, y, t);
  // Colour effects apply only when the item has animation names.
  return it.Anim.empty() ? c : bodyColorFX(it, x, y, c, t);
}

std::vector<P> RenderBody(const std::vector<std::string>* rows, const bodyColors& c, const Item* furItem, double t) {
  const auto& r = rows ? *rows : bodyTpls().at("classic");
  std::vector<P> out;
  // The reserve covers a full 15 by 12 body plus the 11 face cells.
  out.reserve(15 * 12 + 11);
  for (size_t y = 0; y < r.size(); ++y)
    for (size_t x = 0; x < r[y].size(); ++x) {
      uint32_t col;
      switch (r[y][x]) {
        case '#': col = furItem ? FurPixel(*furItem, int64_t(x), int64_t(y), t) : c.fur; break;
        case 'D': col = c.shade; break;
        case 'w': col = c.light; break;
        case 'p': col = c.pink; break;
        case 'k': col = c.ink; break;
        case 'o': col = 0xFAFAFA; break;
        case 'r': col = 0xE6505A; break;
        case 'y': col = 0xFACD46; break;
        // Any other character, such as '.', adds no pixel.
        default: continue;
      }
      out.push_back({int64_t(x), int64_t(y), col});
    }
  // Two 2 by 2 eyes and a three-cell mouth.
  static constexpr cellXY face[] = {{4, 4}, {5, 4}, {4, 5}, {5, 5}, {9, 4}, {10, 4},
                                    {9, 5}, {10, 5}, {6, 7}, {7, 8}, {8, 7}};
  // The face cells are appended after every body cell, in ink.
  for (const auto& f : face) out.push_back({f.x, f.y, c.ink});
  return out;
}

}  // namespace itemart
