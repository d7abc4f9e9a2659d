// The media card's numbers apart from its drawing: the time texts, the layout of each style, which
// button a point hits, and where the card window goes on the screen. No Windows headers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// "3:07" below an hour, "1:02:09" from one on; negative reads as 0.
std::string fmtClock(double seconds);
std::string pad2(int n);

// The card's geometry for a style ("vinyl", "compact", anything else standard) at a scale, for a
// card at (0, 0) of width w.
struct cardLayout {
  bool compact = false, vinyl = false;
  int pad = 0, art = 0, small = 0, big = 0, gap = 0;
  int artLeft = 0, artTop = 0, artRight = 0, artBottom = 0;
  int textLeft = 0, textWidth = 0, controls = 0;
  int height = 0;
  bool volumeRow = false;
};
// lineSmall: the small font's line height (the volume row's share of the height).
cardLayout mediaCardLayout(std::string_view style, double scale, int w, bool volumeKnown, int lineSmall);

// A button's rectangle in card coordinates; all zero when none is drawn.
struct cardRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Previous, play/pause, next as the last drawn card has them.
using cardButtons = std::array<cardRect, 3>;
// The buttons of a layout: centred on the art box's middle line, right of the text.
cardButtons mediaButtonRects(const cardLayout& l, int w, double scale);
// The index of the button that holds (x, y), edges included; −1 for none. With last, the last
// match wins (the hover), else the first (the click).
int mediaButtonAt(const cardButtons& b, int x, int y, bool last = false);

// A screen rectangle (left, top, right, bottom).
struct screenBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The card's default spot under the overlay (above it, 6 px away, when the work area's bottom
// leaves no room below): its top-left corner.
std::array<int32_t, 2> mediaDefaultSpot(const screenBox& overlay, const screenBox& work, int h, double scale);
// x or y pulled into [lo, hi − size]; lo when it does not fit.
int32_t clampInto(int32_t v, int32_t lo, int32_t hi, int32_t size);
// The card's alpha: mediaOpacity when ≥ 1, else opacity + 30, clamped to 60..255, times ease.
int mediaAlpha(int64_t mediaOpacity, int64_t opacity, double ease);
// The card's width in pixels: mediaWidth (else the overlay's width) scaled, at least 260 scaled.
int mediaCardWidth(int64_t mediaWidth, int64_t width, double scale);
