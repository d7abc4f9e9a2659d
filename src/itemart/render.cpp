// Render environment and shared pixel helpers.
#include "itemart/render.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/tpl_wear.h"

namespace itemart {

const std::vector<std::string>& Env::rows() const {
  if (Body) return *Body;
  return bodyTpls().at("pemmi");
}

double frac(double v) { return v - std::floor(v); }

double smoothPulse(double f, double e) {
  if (f < e) return 0;
  return std::sin(std::numbers::pi * (f - e) / (1 - e));
}

bool solidAt(const std::vector<std::string>& rows, int64_t x, int64_t y) {
  if (y < 0 || uint64_t(y) >= rows.size()) return false;
  const auto& r = rows[size_t(y)];
  if (x < 0 || uint64_t(x) >= r.size()) return false;
  return r[size_t(x)] != '.';
}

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

void Item::spriteRows(std::vector<P>& out, const std::vector<std::string>& rows, int64_t ox, int64_t oy,
                      double t) const {
  int n = int(rows.size());
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t k = 0; k < rows[j].size(); ++k)
      if (auto c = colorAt((unsigned char)rows[j][k], int(k), int(j), n, t))
        out.push_back({ox + int64_t(k), oy + int64_t(j), *c});
}

void Item::accessory(std::vector<P>& out, int64_t cx, int64_t cy, double t) const {
  if (Draw.Acc.empty()) return;
  const auto& tbl = accTpls();
  auto f = tbl.find(Draw.Acc);
  if (f == tbl.end() || f->second.empty()) return;
  const auto& icon = f->second;
  spriteRows(out, icon, cx - int64_t(icon[0].size() / 2), cy - int64_t(icon.size() / 2), t);
}

namespace {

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

std::vector<P> glowOutline(const std::vector<P>& px, const Item& it, double t) {
  double s = std::sin(3 * t);
  if (s < -0.35) return {};
  uint32_t col = Light(Light(it.palC(2), 0.3), 0.35 * s + 0.3);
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
  int64_t f = toInt(4 * t);
  for (uint32_t i = 0; i < 2; ++i) {
    uint32_t h = hash32(uint32_t(uint64_t(f)) * 31u + 101u * i + seed);
    out[h % out.size()].C = 0xFFFFFF;
  }
  box4 b = bbox(px);
  int64_t k = f >= 0 ? int64_t((uint64_t(f) + seed % 7) % 5) : (f + int64_t(seed % 7)) % 5;
  int64_t y = b.minY;
  int64_t x = (seed & 1) ? b.minX - 1 : b.maxX + 1;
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

}  // namespace itemart
