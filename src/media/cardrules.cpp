/*
 * Computes the media card's time texts, geometry, button hit-tests and window placement as plain
 * arithmetic from a style, a scale and sizes, so none of it needs a window. mediaCardLayout gives
 * the layout into which mediaButtonRects places the three buttons. Those rectangles are what
 * mediaButtonAt tests against.
 */
#include "media/cardrules.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales a design-pixel value and rounds it to the nearest pixel.
int r(double n, double scale) { return int(std::lround(n * scale)); }

}  // namespace

std::string pad2(int n) { return (n <= 9 ? "0" : "") + std::to_string(n); }

std::string fmtClock(double x) {
  // The value is rounded to whole seconds first: 59.6 becomes 60 and reads 1:00, and 3725.4 reads
  // 1:02:05.
  int64_t n = int64_t(std::max(x, 0.0) + 0.5);
  if (n < 3600) return std::to_string(n / 60) + ":" + pad2(int(n % 60));
  return std::to_string(n / 3600) + ":" + pad2(int(n / 60 % 60)) + ":" + pad2(int(n % 60));
}

cardLayout mediaCardLayout(std::string_view style, double scale, int w, bool volumeKnown, int lineSmall) {
  cardLayout l;
  l.compact = style == "compact";
  l.vinyl = style == "vinyl";
  l.pad = r(l.compact ? 8 : 12, scale);
  l.art = r(l.compact ? 36 : l.vinyl ? 64 : 52, scale);
  l.small = r(l.compact ? 22 : 26, scale);
  l.big = r(l.compact ? 30 : 36, scale);
  l.gap = r(12, scale);
  l.artLeft = l.pad;
  l.artTop = l.pad;
  l.artRight = l.artLeft + l.art;
  l.artBottom = l.artTop + l.art;
  l.textLeft = l.artRight + l.gap;
  l.controls = l.big + 2 * l.small + r(6, scale);
  // In the standard style at scale 1, the text starts at 76 and gets w - 190 pixels.
  l.textWidth = w - l.textLeft - l.pad - l.controls - r(8, scale);
  l.volumeRow = volumeKnown && !l.compact;
  // The volume row adds one small line plus 8 scaled pixels, and only outside the compact style.
  l.height = l.art + 2 * l.pad + (l.volumeRow ? lineSmall + r(8, scale) : 0);
  return l;
}

cardButtons mediaButtonRects(const cardLayout& l, int w, double scale) {
  cardButtons b;
  int x = w - l.pad - l.controls;
  int cy = l.artTop + l.art / 2;
  const int sides[3] = {l.small, l.big, l.small};
  for (int k = 0; k < 3; k++) {
    int s = sides[k];
    // Half-sizes truncate, so an odd side s gives a rectangle s - 1 high.
    b[k] = cardRect{x, cy - s / 2, x + s, cy + s / 2};
    // At scale 1 the row is 26 + 3 + 36 + 3 + 26 = 94 wide, exactly controls, so it ends at w -
    // pad.
    x += s + r(3, scale);
  }
  return b;
}

int mediaButtonAt(const cardButtons& b, int x, int y, bool last) {
  int hit = -1;
  for (int k = 0; k < 3; k++) {
    const cardRect& R = b[k];
    // The left < right test skips an all-zero rectangle, so a button that is not drawn is never
    // hit.
    if (R.left < R.right && R.left <= x && x <= R.right && R.top <= y && y <= R.bottom) {
      hit = k;
      if (!last) break;
    }
  }
  return hit;
}

std::array<int32_t, 2> mediaDefaultSpot(const screenBox& overlay, const screenBox& work, int h, double scale) {
  if (h < 1) h = r(80, scale);
  int32_t x = overlay.left, y = overlay.bottom + r(6, scale);
  if (work.bottom < y + h) y = overlay.top - h - r(6, scale);
  return {x, y};
}

int32_t clampInto(int32_t v, int32_t lo, int32_t hi, int32_t size) {
  // With lo 0 and hi 1000, size 300 turns v 800 into 700 and v -5 into 0. Size 1200 gives 0
  // whatever v is.
  return hi - size >= lo && v >= lo ? std::min(hi - size, v) : lo;
}

int mediaAlpha(int64_t mediaOpacity, int64_t opacity, double ease) {
  int64_t base = mediaOpacity >= 1 ? mediaOpacity : opacity + 30;
  base = std::clamp<int64_t>(base, 60, 255);
  // mediaOpacity 0 with opacity 200 gives base 230, and ease 0.5 makes the alpha 115.
  return int(double(base) * ease);
}

int mediaCardWidth(int64_t mediaWidth, int64_t width, double scale) {
  int w = int(std::lround(double(mediaWidth >= 1 ? mediaWidth : width) * scale));
  return std::max(w, r(260, scale));
}
