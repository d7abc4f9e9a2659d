// Frame strips of every effect around the default body, kept as reference pictures: a reviewer sees
// each effect move by opening one file, and an unintended change of any formula fails here.
#include <gtest/gtest.h>

#include "itemart/bodies.h"
#include "itemart/effects.h"
#include "itemart/fx.h"
#include "sheet.h"

using namespace itemart;

namespace {

// A plain orange fur, so the effect colours stand out.
std::vector<P> bodyPixels(const std::vector<std::string>& rows) {
  std::vector<P> out;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      uint32_t c;
      switch (rows[y][x]) {
        case '#': c = 0xF0A04B; break;
        case 'D': c = 0xB4693C; break;
        case 'w': c = 0xFFE6C8; break;
        case 'p': c = 0xFF9BAA; break;
        case 'k': c = 0x2A2230; break;
        default: continue;
      }
      out.push_back({int64_t(x), int64_t(y), c});
    }
  // Eyes, so the figure reads as the mascot.
  out.push_back({4, 5, 0x2A2230});
  out.push_back({10, 5, 0x2A2230});
  return out;
}

// A crown on the head and a wing on each side: the item pixels the pixel effects work on.
std::vector<P> samplePixels(const Item& it) {
  std::vector<P> px;
  const std::vector<std::string> crown = {"A.A.A", "AAAAA", "BBBBB"};
  it.spriteRows(px, crown, 5, -3, 0);
  const std::vector<std::string> wing = {"AA..", "AAA.", ".AAA", "..AA"};
  it.spriteRows(px, wing, -4, 3, 0);
  const std::vector<std::string> wingR = {"..AA", ".AAA", "AAA.", "AA.."};
  it.spriteRows(px, wingR, 15, 3, 0);
  return px;
}

}  // namespace

TEST(EffectStrips, EveryEffectAroundTheDefaultBody) {
  hourFn before = HourFunc;
  HourFunc = demoHour;
  std::vector<std::string> names;
  for (auto n : pixelFXNames.names) names.emplace_back(n);
  for (auto n : surroundFXNames.names) names.emplace_back(n);
  const auto& rows = bodyTpls().at("pemmi");
  const auto body = bodyPixels(rows);
  for (const auto& name : names) {
    Item it;
    it.ID = "aura:" + name;
    it.Anim.names = {name};
    it.pal = {0x3C78DC, 0xE04650, 0x5AD06A};
    std::vector<sheet::Tile> tiles;
    for (int f = 0; f < 6; ++f) {
      Env e;
      e.T = 0.3 * f;
      e.Moving = f >= 3;
      e.Left = true;
      e.Burst = 0;
      std::vector<P> px;
      if (pixelFXNames.contains(name)) {
        auto item = samplePixels(it);
        pixelFX(it, item, e, true);
        auto fx = BodyFX(&it, e);
        px = fx.back;
        px.insert(px.end(), body.begin(), body.end());
        px.insert(px.end(), item.begin(), item.end());
        px.insert(px.end(), fx.front.begin(), fx.front.end());
      } else {
        std::vector<P> back, front;
        surroundFX(it, back, front, bodyBox, &rows, {}, e);
        px = back;
        px.insert(px.end(), body.begin(), body.end());
        px.insert(px.end(), front.begin(), front.end());
      }
      char label[64];
      std::snprintf(label, sizeof label, "%s t=%.1f%s", name.c_str(), e.T, e.Moving ? " walk" : "");
      tiles.push_back({label, px});
    }
    EXPECT_TRUE(sheet::matchesGolden("fx_" + name, tiles));
  }
  HourFunc = before;
}
