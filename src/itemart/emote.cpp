// The speech bubble of an emote item with its picture, bobbing and animated like the item's pixels.
#include <algorithm>
#include <cmath>

#include "itemart/fx.h"
#include "itemart/tpl_emote.h"

namespace itemart {

std::vector<P> RenderEmote(const Item& it, int64_t x, int64_t y, double t) {
  const bool animated = !it.Anim.empty();
  // Animated items bob whenever sin(4t) > 0. Static ones only bob during the even third-second
  // ticks, so their bob is choppier.
  if ((animated || toInt(3 * t) % 2 == 0) && std::sin(4 * t) > 0) --y;
  uint32_t fill = 0xFFFCF8, border = 0xC8C0BC;
  // A fourth palette colour replaces the default fill, and the border is derived from it.
  if (it.pal.size() > 3) fill = it.pal[3], border = Dark(fill, 0.25);
  std::vector<P> bubble;
  bubble.reserve(80);
  // A 9x9 box without its four corners gives 77 cells, and the 3-cell tail below brings the total
  // to the 80 reserved.
  for (int64_t i = 0; i <= 8; ++i)
    for (int64_t j = 0; j <= 8; ++j) {
      if ((i == 0 || i == 8) && (j == 0 || j == 8)) continue;
      bubble.push_back({x + j, y + i, i >= 1 && i <= 7 && j >= 1 && j <= 7 ? fill : border});
    }
  bubble.push_back({x + 1, y + 9, border});
  bubble.push_back({x + 2, y + 9, fill});
  bubble.push_back({x + 1, y + 10, border});

  const std::vector<std::string>* rows = nullptr;
  // The item's own pixel rows win over its template.
  if (!it.Draw.Px.empty()) {
    rows = &it.Draw.Px;
  } else {
    auto f = emoteTpls().find(it.Draw.Tpl);
    if (f != emoteTpls().end()) rows = &f->second;
  }
  std::vector<P> pic;
  if (rows) {
    int64_t w = 0, h = int64_t(rows->size());
    for (const auto& r : *rows) w = std::max<int64_t>(w, int64_t(r.size()));
    // The picture is centred horizontally; for example, w = 5 gives left = 2. Pictures under 7
    // rows are centred vertically (h = 5 gives top = 2), and taller ones start at row 1.
    int64_t left = (9 - w) / 2, top = h < 7 ? (9 - h) / 2 : 1;
    for (int64_t j = 0; j < h; ++j) {
      const auto& r = (*rows)[size_t(j)];
      for (size_t l = 0; l < r.size(); ++l)
        if (auto c = it.colorAt((unsigned char)r[l], int(l), int(j), int(h), t))
          pic.push_back({x + left + int64_t(l), y + top + j, *c});
    }
  }
  if (it.Anim.Has("sparkle") || it.Anim.Has("glow")) pic = sparkle(pic, strSeed(it.ID), t);
  if (!animated) {
    bubble.insert(bubble.end(), pic.begin(), pic.end());
    return bubble;
  }
  // Animated pictures are layered as follows: back effects first, then the bubble, then the
  // picture with its front effects on top. The effects are placed around the 9x9 box.
  Env e = timeOnly(t);
  pixelFX(it, pic, e, false);
  std::vector<P> back, front = pic;
  surroundFX(it, back, front, fxBox{x, y, x + 8, y + 8}, nullptr, pic, e);
  back.insert(back.end(), bubble.begin(), bubble.end());
  back.insert(back.end(), front.begin(), front.end());
  return back;
}

}  // namespace itemart
