// Where the speech bubble and the sign go on the monitor, and how a long text is cut.
#include <gtest/gtest.h>

#include "pet/bubblelayout.h"

namespace {

speechIn speechAt(int32_t x, int32_t y, pxRect area, int32_t w = 100, int32_t h = 50) {
  speechIn in;
  in.w = w;
  in.h = h;
  in.anchor = pxPoint{x, y};
  in.walkerW = 75;
  in.u = 3;
  in.area = area;
  in.margin = 4;
  return in;
}

const pxRect mon1{0, 0, 1920, 1040}, mon2{1920, 0, 3840, 1080};

TEST(SpeechBubble, PlacedOverTheHeadAndKeptOnTheMonitor) {
  static const struct {
    const char* what;
    speechIn in;
    pxPoint at;
  } cases[] = {
      // centred over the walker window, the tail's tip 5 mascot pixels below its top
      {"free", speechAt(500, 300, mon1), {487, 265}},
      {"near the top: 4 px below the work area's top", speechAt(500, 10, mon1), {487, 4}},
      {"at the right edge: ends 4 px inside", speechAt(1900, 300, mon1), {1816, 265}},
      {"past the left edge", speechAt(-20, 300, mon1), {4, 265}},
      {"area narrower than the bubble: left edge plus 4", speechAt(10, 300, pxRect{0, 0, 90, 1040}), {4, 265}},
      {"second monitor, hanging over its left edge", speechAt(1900, 300, mon2), {1924, 265}},
      {"second monitor, inside", speechAt(2500, 300, mon2), {2487, 265}},
      {"a tall line near the top", speechAt(500, 100, mon1, 100, 200), {487, 4}},
  };
  for (const auto& c : cases) {
    bubbleGlide g;
    EXPECT_EQ(placeSpeech(g, false, "Hallo", c.in), c.at) << c.what;
  }
}

TEST(SpeechBubble, RisesAtOnceAndSinksAQuarterAFrame) {
  bubbleGlide g;
  EXPECT_EQ(placeSpeech(g, false, "Hallo", speechAt(500, 300, mon1)).y, 265);
  // climbing: the target moves up, the bubble follows at once
  EXPECT_EQ(placeSpeech(g, true, "Hallo", speechAt(500, 200, mon1)).y, 165);
  // falling: a quarter of the rest per frame
  EXPECT_EQ(placeSpeech(g, true, "Hallo", speechAt(500, 240, mon1)).y, 175);
  EXPECT_EQ(placeSpeech(g, true, "Hallo", speechAt(500, 240, mon1)).y, 182);
  // a new line starts where it belongs
  EXPECT_EQ(placeSpeech(g, true, "Neu", speechAt(500, 240, mon1)).y, 205);
  // a hidden bubble starts where it belongs too
  EXPECT_EQ(placeSpeech(g, false, "Neu", speechAt(500, 300, mon1)).y, 265);
}

TEST(Sign, BoardWidthAndWindow) {
  static const struct {
    int32_t textW, minW, maxW, boardW;
  } widths[] = {
      {50, 100, 240, 100},   // a short sign is still 100 wide
      {150, 100, 240, 150},  // fits its text
      {300, 100, 240, 240},  // one line: at most 240
      {300, 100, 320, 300},  // two or more lines: up to 320
      {400, 100, 320, 320},
      {150, 100, 80, 100},   // a window narrower than the minimum keeps the minimum
  };
  for (const auto& c : widths) EXPECT_EQ(signBoardW(c.textW, c.minW, c.maxW), c.boardW) << c.textW;

  static const struct {
    const char* what;
    int32_t boardW, y;
    pxRect win;
  } cases[] = {
      {"board above the head, posts to the paws", 150, 300, {462, 252, 612, 354}},
      {"narrower than the walker: as wide as the walker", 60, 300, {500, 252, 575, 354}},
      {"near the top: 2 px below it, shorter, the posts stay", 150, 10, {462, 2, 612, 64}},
  };
  for (const auto& c : cases) {
    signIn in;
    in.boardW = c.boardW;
    in.boardH = 60;
    in.anchor = pxPoint{500, c.y};
    in.walkerW = 75;
    in.u = 3;
    in.area = mon1;
    in.topMargin = 2;
    EXPECT_EQ(placeSign(in), c.win) << c.what;
  }
}

TEST(Sign, Lines) {
  EXPECT_TRUE(signLines("").empty());
  EXPECT_EQ(signLines("Projekt"), (std::vector<std::string>{"Projekt"}));
  EXPECT_EQ(signLines("a\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(signLines("a\n"), (std::vector<std::string>{"a", ""}));
}

TEST(SpeechBubble, LongTextIsCutWithAnEllipsis) {
  auto atMost = [](size_t n) { return [n](const std::string& s) { return s.size() <= n; }; };
  static const struct {
    std::string text;
    size_t bytes;
    std::string shown;
  } cases[] = {
      {"Hallo", 10, "Hallo"},
      {"Hallo Welt, wie geht's?", 10, "Hallo W…"},
      {"Hallo Welt, wie geht's?", 9, "Hallo…"},  // no space left before the ellipsis
      {"äääää", 8, "ää…"},                       // never half a character
      {"Hallo", 2, "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(cutToFit(c.text, atMost(c.bytes)), c.shown) << c.text;
}

}  // namespace
