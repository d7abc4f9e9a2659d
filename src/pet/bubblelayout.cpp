/*
 * Computes the speech bubble's place frame by frame, the sign's board width and window, its lines,
 * and a text cut to fit. placeSpeech keeps its state in the caller's bubbleGlide, so every frame
 * must pass the same glide; the other functions are pure.
 */
#include "pet/bubblelayout.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

pxPoint placeSpeech(bubbleGlide& g, bool shown, const std::string& text, const speechIn& in) {
  int32_t left = in.anchor.x + in.walkerW / 2 - in.w / 2;
  double target = double(in.anchor.y + 5 * in.u - in.h);
  // While the same text stays shown, the bubble jumps straight up to a higher target but closes a
  // quarter of the gap to a lower one each frame, e.g. y 100 and target 140 give 110.
  if (shown && text == g.lastText) {
    if (g.y > target)
      g.y = target;
    else
      g.y += (target - g.y) / 4;
  } else {
    g.y = target;
  }
  g.lastText = text;
  int32_t m = in.margin;
  int32_t x = in.area.left + m;
  // An area narrower than the bubble plus both margins, or an anchor left of the margin, pins the
  // bubble to the left margin.
  if (in.area.right - in.w - m >= in.area.left + m && left >= in.area.left + m)
    x = std::min(in.area.right - in.w - m, left);
  int32_t y = std::max(int32_t(std::trunc(g.y)), in.area.top + m);
  return pxPoint{x, y};
}

int32_t signBoardW(int32_t textW, int32_t minW, int32_t maxW) {
  if (maxW >= minW && textW >= minW) return std::min(maxW, textW);
  return minW;
}

pxRect placeSign(const signIn& in) {
  int32_t top = in.anchor.y + 4 * in.u - in.boardH;
  int32_t bottom = in.anchor.y + 18 * in.u;
  top = std::max(top, in.area.top + in.topMargin);
  int32_t w = std::max(in.boardW, in.walkerW);
  int32_t left = in.anchor.x + in.walkerW / 2 - w / 2;
  return pxRect{left, top, left + w, bottom};
}

std::vector<std::string> signLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string cutToFit(const std::string& text, const std::function<bool(const std::string&)>& fits) {
  if (fits(text)) return text;
  // Cut points are code point starts; search the longest start that still fits with "…".
  std::vector<size_t> cuts{0};
  for (size_t i = 0; i < text.size();) {
    i += utf8Len(text, i);
    cuts.push_back(i);
  }
  auto cutAt = [&](size_t k) { return trimSpace(text.substr(0, cuts[k])) + "…"; };
  size_t lo = 0, hi = cuts.size() - 1;  // cutAt(lo) is taken to fit; cutAt(hi) is the whole text
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (fits(cutAt(mid)))
      lo = mid;
    else
      hi = mid;
  }
  return cutAt(lo);
}
