// The panel toolkit without a window: passes, dispatch, rows, edit placement, widgets, the flash.
#include <gtest/gtest.h>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "support/widgetkit.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "kit/widgets.h"

using namespace setkit;

namespace {

// The fixture gives each test a panel context wired to fake edit controls and a 700 x 600 canvas;
// the env and flash callbacks only count or record calls, so tests can assert how often capture,
// release, repaint and save ran and which toasts appeared.
struct Toolkit : ::testing::Test {
  panelCtx c;
  FakeEdits edits;
  testsupport::Canvas bm{700, 600};
  std::vector<std::pair<std::string, COLORREF>> flashes;
  int saves = 0, repaints = 0, captures = 0, releases = 0;
  inputEnv env;

  void SetUp() override {
    prepare(c, &edits);
    // These callbacks are set after prepare, so each one only records its call.
    c.flash = [this](const std::string& t, COLORREF col) { flashes.push_back({t, col}); };
    env.capture = [this] { captures++; };
    env.release = [this] { releases++; };
    env.repaint = [this] { repaints++; };
    env.save = [this] { saves++; };
  }
  // The painter draws at x 20 with width 600 and starts at y minus the current scroll, so content
  // coordinates are screen coordinates plus scroll.
  pagePainter page(int y = 22) {
    pagePainter p;
    p.ctx = &c;
    p.hdc = bm.dc;
    p.x = 20;
    p.w = 600;
    p.y = y - c.scroll;
    return p;
  }
  // One pass of a page drawn by fn, with the regions of that pass live.
  template <class F> void once(F fn) {
    c.hitRegions.clear();
    c.cardHeights.clear();
    pagePainter p = page();
    fn(p);
    p.endCard();
  }
};

// ---------------------------------------------------------------- layout passes

TEST_F(Toolkit, CardHeightsConvergeByTheSecondPass) {
  auto pass = [&](placedKeys&) {
    pagePainter p = page();
    p.card("⚙", "Titel", "Untertitel");
    p.row("Zeile", "Beschreibung", 60);
    p.row("Zweite", "", 60);
    p.endCard();
    // contentHeight is rewritten each pass so scroll clamping sees this pass's layout.
    c.contentHeight = p.y + c.scroll + 20;
  };
  // runPasses returns the number of passes run: the first pass had no earlier card heights, so a
  // second one was needed, and afterwards prevCardHeights holds the single card's height.
  EXPECT_EQ(runPasses(c, pass), 2);  // the first pass knew no heights
  ASSERT_EQ(c.prevCardHeights.size(), 1u);
  EXPECT_GT(c.prevCardHeights[0], 0);
  EXPECT_EQ(runPasses(c, pass), 1);  // unchanged page: one pass
}

TEST_F(Toolkit, ALayoutThatKeepsChangingStopsAfterFourPasses) {
  int n = 0;
  auto pass = [&](placedKeys&) {
    pagePainter p = page();
    p.card("", "Wächst", "");
    // The card grows by 10 more on each pass, so its height never matches the previous one and
    // runPasses gives up after four passes, each of them running fn.
    p.y += 10 * ++n;
    p.endCard();
  };
  EXPECT_EQ(runPasses(c, pass), 4);
  EXPECT_EQ(n, 4);
}

TEST_F(Toolkit, ScrollIsClampedToTheContent) {
  struct {
    int content, scroll, want;
  } cases[] = {
      {300, 50, 0},      // shorter than the window: always 0
      {1000, -5, 0},     // never negative
      {1000, 900, 430},  // 1000 + 30 - 600
      {1000, 200, 200},
  };
  // Worked: content 1000 with scroll 900 gives the upper bound 1000 + 30 - 600 = 430; with content
  // 300 that bound is below 0, so the scroll becomes 0.
  for (const auto& k : cases) {
    c.contentHeight = k.content;
    c.scroll = k.scroll;
    clampScroll(c);
    EXPECT_EQ(c.scroll, k.want) << k.content << " " << k.scroll;
  }
}

TEST_F(Toolkit, APendingJumpScrollsItsRow96BelowTheTop) {
  c.section = "look";
  c.jumpSection = "look";
  c.jumpLabel = "Ziel";
  // The jump stays active for two more seconds, so the pass can still act on it.
  c.jumpUntil = c.now() + std::chrono::seconds(2);
  c.jumpPending = true;
  auto pass = [&](placedKeys&) {
    pagePainter p = page();
    for (int i = 0; i < 30; i++) p.row(i == 20 ? "Ziel" : "Zeile", "", 60);
    c.contentHeight = p.y + c.scroll + 20;
  };
  runPasses(c, pass);
  // Rows start at y 22 and are 56 high, so row 20 begins at 22 + 1120 = 1142 and the scroll
  // becomes 1142 - 96 = 1046; the pending flag is cleared once the jump is applied.
  EXPECT_EQ(c.scroll, 22 + 20 * 56 - 96);
  EXPECT_FALSE(c.jumpPending);
}

// ---------------------------------------------------------------- dispatch

TEST_F(Toolkit, TheLaterOfTwoOverlappingRegionsTakesThePress) {
  std::vector<std::string> got;
  pagePainter p = page();
  p.hit(RECT{0, 0, 100, 100}, [&](int, int) { got.push_back("tile"); });
  p.hit(RECT{50, 50, 80, 80}, [&](int, int) { got.push_back("button"); });
  // (60,60) lies in both regions and goes to the later one, the button; (10,10) lies only in the
  // tile.
  pressAt(c, 60, 60, false, env);
  pressAt(c, 10, 10, true, env);  // a right press acts like a left one
  pressAt(c, 100, 100, false, env);  // right and bottom edges are outside
  EXPECT_EQ(got, (std::vector<std::string>{"button", "tile"}));
  // A right press sets rightButton, and the matching right release clears it.
  EXPECT_TRUE(c.rightButton);
  releaseAt(c, 10, 10, true, env);
  EXPECT_FALSE(c.rightButton);
  EXPECT_EQ(saves, 0);  // no drag: the release saves nothing
}

TEST_F(Toolkit, ADragRunsAtOnceFollowsTheMouseAndSavesOnceOnRelease) {
  std::vector<int> values;
  once([&](pagePainter& p) {
    RECT r = p.row("Lautstärke", "", 300);
    slider(p, r, 0, 100, 40, [&](int v) { values.push_back(v); }, "40 %");
  });
  // The slider registers the last region, and its rectangle is the drag band.
  RECT band = c.hitRegions.back().rc;
  int y = (band.top + band.bottom) / 2;
  // The press alone already reports a value, 0, before any move.
  pressAt(c, band.left, y, false, env);  // left of the track: the minimum
  moveTo(c, band.right - 1, y, env);     // right of it: the maximum
  c.hitRegions.clear();                  // a repaint in between does not end the drag
  moveTo(c, band.right + 200, y, env);
  releaseAt(c, band.right + 200, y, false, env);  // outside the window
  // The second release comes after the drag has ended and adds no release or save.
  releaseAt(c, band.right + 200, y, false, env);
  // The move 200 pixels past the band is clamped to 100, so the value list ends with 100 twice.
  EXPECT_EQ(values, (std::vector<int>{0, 100, 100}));
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(flashes.empty());  // sliders show no toast
}

TEST_F(Toolkit, SliderMapsTheMouseToTheNearestValue) {
  struct {
    int x, want;
  } cases[] = {
      {10, 0}, {14, 0}, {15, 1},  // + 0.5: from half a step on, the next value
      {64, 5}, {65, 6}, {110, 10},
      {-40, 0}, {300, 10},        // beyond the track: clamped
  };
  // The track runs from x 10 to 110 over values 0 to 10, so each step is 10 pixels wide. Worked: x
  // 14 gives 0.4 + 0.5 = 0.9, which becomes 0, and x 15 gives 1.0, which becomes 1.
  for (const auto& k : cases) EXPECT_EQ(sliderValueAt(k.x, 10, 110, 0, 10), k.want) << k.x;
  // x 60 is the middle of the track, so the range 5 to 25 gives its midpoint, 15.
  EXPECT_EQ(sliderValueAt(60, 10, 110, 5, 25), 15);
}

TEST_F(Toolkit, HoverRepaintsOnlyWhenTheMouseMoved) {
  moveTo(c, 5, 5, env);
  // The second move to the same point does not repaint again, so the count stays at 1.
  moveTo(c, 5, 5, env);
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(c.hoverX, 5);
  // With no regions yet, the point is over nothing; a region with a null action still counts as
  // one.
  EXPECT_TRUE((overRegion(c, 5, 5) == false));
  pagePainter p = page();
  p.hit(RECT{0, 0, 10, 10}, nullptr);
  EXPECT_TRUE(overRegion(c, 5, 5));
}

// ---------------------------------------------------------------- rows and cards

TEST_F(Toolkit, RowControlRectangles) {
  // Each row's control is right-aligned to 620 (x 20 plus width 600) and is 34 high. A width of 60
  // widens to 104, while 59 and 61 keep their width; a one-line row is 56 high, and its control
  // top of 11 is (56 - 34) / 2.
  struct {
    const char* why;
    std::string desc;
    int ctrlW, wantW, wantH, wantCtrlTop;
  } cases[] = {
      {"toggle width", "", 60, 104, 56, 11},
      {"59 stays", "", 59, 59, 56, 11},
      {"61 stays", "", 61, 61, 56, 11},
      // 16 one-letter words at the 110 floor: 8 per line, 2 lines of 17; 21 + 34 + 3 + 22
      {"control wider than the row", "a b c d e f g h i j k l m n o p", 700, 700, 80, 23},
  };
  for (const auto& k : cases) {
    // page(0) starts at y 0, so p.y after the row equals the row's height.
    pagePainter p = page(0);
    RECT r = p.row("Zeile", k.desc, k.ctrlW);
    EXPECT_EQ(r.right - r.left, k.wantW) << k.why;
    EXPECT_EQ(r.right, 620) << k.why;
    EXPECT_EQ(p.y, k.wantH) << k.why;
    EXPECT_EQ(r.top, k.wantCtrlTop) << k.why;
    EXPECT_EQ(r.bottom - r.top, 34) << k.why;
  }
}

TEST_F(Toolkit, AnEmptyCardStartsTenBelowItsTopAndRecordsItsHeight) {
  pagePainter p = page(100);
  p.card("", "", "");
  // An empty card header adds only 10 before the first content.
  EXPECT_EQ(p.y, 110);
  p.y += 40;
  p.endCard();
  ASSERT_EQ(c.cardHeights.size(), 1u);
  // The recorded height is content 40 plus 8 plus the 10 at the top, which is 58; the cursor then
  // moves to 100 + 58 plus a 14 gap.
  EXPECT_EQ(c.cardHeights[0], 40 + 8 + 10);
  EXPECT_EQ(p.y, 100 + 58 + 14);
  p.endCard();  // a second close does nothing
  EXPECT_EQ(c.cardHeights.size(), 1u);
  EXPECT_EQ(p.y, 172);
}

TEST_F(Toolkit, ABadgeOutsideACardDrawsNothing) {
  bm.clear(0x123456);
  pagePainter p = page();
  p.cardBadge("3", colAccent);
  // The DIB stores the COLORREF 0x123456 with red and blue swapped, as 0x563412, so every pixel
  // still matching that value means nothing was drawn.
  for (int i = 0; i < bm.w * bm.h; i++) ASSERT_EQ(bm.bits[i], 0x563412u);
}

TEST_F(Toolkit, SeparatorsStandBetweenTheRowsOfACard) {
  // Setting prevCardHeights lets the card know its height on this single pass.
  c.prevCardHeights = {400};
  pagePainter p = page();
  p.card("", "Karte", "");
  int firstTop = p.y;
  p.row("Eins", "", 60);
  int secondTop = p.y;
  p.row("Zwei", "", 60);
  // Only the top of the second row gets the setLine separator; the first row has none above it.
  EXPECT_NE(bm.at(p.x + 5, firstTop), setLine);
  EXPECT_EQ(bm.at(p.x + 5, secondTop), setLine);
}

TEST_F(Toolkit, HeadingIcons) {
  struct {
    bool english;
    std::string title, icon;
  } cases[] = {
      {false, "Farbe", "🎨"},
      {false, "Farbe der Projekte", "🎨"},
      {false, "Einem Team beitreten", "🤝"},
      {false, "Eingegangene Post (3)", "📬"},  // the count is not part of the prefix
      {false, "Sonstiges", ""},
      {true, "Colour", "🎨"},
      {true, "Farbe", ""},
  };
  for (const auto& k : cases) {
    // headingIcon matches title prefixes in the current UI language; uiEnglish is global, so it is
    // reset at the end.
    uiEnglish = k.english;
    EXPECT_EQ(headingIcon(k.title), k.icon) << k.title;
  }
  uiEnglish = false;
}

TEST_F(Toolkit, ReadableLightensDarkColoursOnly) {
  COLORREF grey = 0;
  // Blends toward white by 0.8 each time; black needs the fourth blend before readable accepts it.
  for (int i = 0; i < 3; i++) grey = blend(grey, colWhite, 0.8);
  EXPECT_NE(readable(0x000000), grey);  // three lightenings are not enough
  grey = blend(grey, colWhite, 0.8);
  EXPECT_EQ(readable(0x000000), grey);
  // Colours that are already light enough come back unchanged.
  EXPECT_EQ(readable(0x5E80E2), 0x5E80E2u);  // the default accent is light enough
  EXPECT_EQ(readable(0xFFFFFF), 0xFFFFFFu);
}

// ---------------------------------------------------------------- widgets

TEST_F(Toolkit, ARowToggleSwitchesOnItsLabelAndAFreeToggleOnlyOnItsTrack) {
  std::vector<bool> got;
  auto action = [&](bool v) { got.push_back(v); };
  int rowMid = 0;
  once([&](pagePainter& p) {
    int top = p.y;
    RECT r = p.row("Haustier-Modus", "", 60);
    // rowMid is the vertical middle of the row, so the press at x 30 hits the label, not the
    // control.
    rowMid = (top + p.y) / 2;
    toggle(p, r, false, action);
    toggle(p, RECT{300, 400, 400, 430}, true, action);
  });
  pressAt(c, 30, rowMid, false, env);  // on the label
  // On the free toggle at x 300 to 400, x 310 misses the track and x 390 hits it, flipping true to
  // false.
  pressAt(c, 310, 415, false, env);    // beside a free toggle's track
  pressAt(c, 390, 415, false, env);    // on its track
  EXPECT_EQ(got, (std::vector<bool>{true, false}));
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0].first, "Eingeschaltet ✓");
  // Switching on flashes in colOk, and the second toast is the "off" text.
  EXPECT_EQ(flashes[0].second, colOk);
  EXPECT_EQ(flashes[1].first, "Ausgeschaltet");
}

TEST_F(Toolkit, KeyStepperWrapsAndStartsFromTheFirstKey) {
  std::vector<std::string> keys = {"a", "b", "c", "d", "e"};
  labelMap labels = {{"a", "Eins"}, {"b", "Zwei"}, {"c", "Drei"}, {"d", "Vier"}, {"e", "Fünf"}};
  struct {
    std::string current;
    bool next;
    std::string want;
  } cases[] = {
      {"c", true, "d"}, {"c", false, "b"}, {"e", true, "a"}, {"a", false, "e"},
      {"zz", true, "a"}, {"zz", false, "a"},  // a key outside the list
  };
  for (const auto& k : cases) {
    std::string got;
    flashes.clear();
    once([&](pagePainter& p) { choiceKeys(p, RECT{100, 100, 350, 134}, keys, labels, k.current, [&](const std::string& v) { got = v; }); });
    // x 340 is the stepper's right end (next) and x 110 its left end (previous); both wrap around
    // the list ends.
    pressAt(c, k.next ? 340 : 110, 110, false, env);
    EXPECT_EQ(got, k.want) << k.current << k.next;
    ASSERT_EQ(flashes.size(), 1u);
    // Each step flashes the new key's label followed by " ✓".
    EXPECT_EQ(flashes[0].first, labels[k.want] + " ✓");
  }
}

TEST_F(Toolkit, TwoFittingKeysBecomeSegments) {
  std::vector<std::string> keys = {"de", "en"};
  labelMap labels = {{"de", "Deutsch"}, {"en", "English"}};
  std::vector<std::string> got;
  // Each run draws a fresh pass and then presses once at x.
  auto run = [&](const std::string& current, const labelMap& l, int x) {
    once([&](pagePainter& p) { choiceKeys(p, RECT{100, 100, 350, 134}, keys, l, current, [&](const std::string& v) { got.push_back(v); }); });
    pressAt(c, x, 110, false, env);
  };
  run("de", labels, 110);  // the current segment: nothing
  run("de", labels, 340);
  run("xx", labels, 110);  // a key outside the list shows the first one, and a click on it counts
  labelMap tooLong = {{"de", "Deutsch mit einem sehr langen Namen"}, {"en", "English"}};
  // The long label no longer fits, so the control becomes a stepper; with two keys, both next and
  // previous from "de" land on "en".
  run("de", tooLong, 340);  // a stepper: next from "de"
  run("de", tooLong, 110);  // and previous wraps to "en" too
  EXPECT_EQ(got, (std::vector<std::string>{"en", "de", "en", "en"}));
}

TEST_F(Toolkit, SwatchesRepeatTheChoiceOptionTilesDoNot) {
  std::vector<accentRow> rows = {{"blue", "Blau", 0xE2805E}, {"none", "Keine", 0}};
  std::vector<std::string> got;
  once([&](pagePainter& p) { swatches(p, RECT{100, 100, 400, 140}, rows, [&](const std::string& k) { got.push_back(k); }, "blue"); });
  RECT first = c.hitRegions[0].rc;
  // Pressing the already-chosen swatch still reports "blue" and flashes its label.
  pressAt(c, first.left + 5, first.top + 5, false, env);
  EXPECT_EQ(first.right, 400 - 26 - 8 + 3);  // right-aligned, ring 3 around the circle
  once([&](pagePainter& p) {
    optionGrid(p, {"a", "b"}, {{"a", "A"}, {"b", "B"}}, "a", 120, 90, nullptr,
               [&](const std::string& k) { got.push_back(k); });
  });
  // On the option grid, pressing the current tile "a" reports nothing, and only "b" is recorded.
  pressAt(c, c.hitRegions[0].rc.left + 5, c.hitRegions[0].rc.top + 5, false, env);
  pressAt(c, c.hitRegions[1].rc.left + 5, c.hitRegions[1].rc.top + 5, false, env);
  EXPECT_EQ(got, (std::vector<std::string>{"blue", "b"}));
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0].first, "Blau ✓");
}

TEST_F(Toolkit, OneOptionTileWiderThanThePageFillsIt) {
  pagePainter p = page(50);
  // A requested tile width of 900 is clamped to the 600-wide page; y advances by the tile height
  // 90 plus a 16 gap, and one row is counted.
  optionGrid(p, {"a"}, {{"a", "A"}}, "", 900, 90, nullptr, nullptr);
  ASSERT_EQ(c.hitRegions.size(), 1u);
  EXPECT_EQ(c.hitRegions[0].rc.right - c.hitRegions[0].rc.left, 600);
  EXPECT_EQ(p.y, 50 + 90 + 16);
  EXPECT_EQ(p.rows, 1);
}

TEST_F(Toolkit, PositionPickerCorners) {
  std::vector<std::string> got;
  once([&](pagePainter& p) { positionPicker(p, RECT{100, 100, 420, 190}, "custom", [&](const std::string& k) { got.push_back(k); }); });
  // No corner is selected while the position is custom.
  EXPECT_NE(bm.at(100 + 6 + 21, 100 + 6 + 3), colAccent);
  // The corner block starts 6 inside the picker and is 124 x 72, so these points fall on the
  // top-left and bottom-right corner cells.
  pressAt(c, 100 + 6 + 5, 100 + 6 + 5, false, env);            // top-left
  pressAt(c, 100 + 124 - 6 - 5, 100 + 72 - 6 - 5, false, env);  // bottom-right
  pressAt(c, 415, 185, false, env);                             // the custom button
  EXPECT_EQ(got, (std::vector<std::string>{"top-left", "bottom-right", "custom"}));
  ASSERT_EQ(flashes.size(), 3u);
  EXPECT_EQ(flashes[0].first, "Oben links ✓");
  // Each pick flashes its label; custom uses its own text.
  EXPECT_EQ(flashes[2].first, "Eigene Position ✓");
}

TEST_F(Toolkit, MiniaturesTooSmallDrawNothing) {
  bm.clear(0x000000);
  // A 39-wide style miniature and a 39-high media miniature are both below the drawing size, so
  // the canvas stays 0.
  drawStyleMini(bm.dc, 10, 10, 39, 100, "neon", 0x202020, 0x303030, 0xFFFFFF, 0xAAAAAA, 0x00FF00);
  drawMediaMini(bm.dc, 10, 10, 200, 39, "vinyl", 0x202020, 0xFFFFFF, 0x00FF00);
  for (int i = 0; i < bm.w * bm.h; i++) ASSERT_EQ(bm.bits[i], 0u);
  // Exactly 50 high: avatar, title bar and first line, no progress bar.
  drawStyleMini(bm.dc, 10, 10, 130, 60, "classic", 0x202020, 0x303030, 0xFFFFFF, 0xAAAAAA, 0x00FF00);
  // The point 9 + 6 in from the miniature's corner lies on the avatar, which is painted in the
  // accent colour.
  EXPECT_EQ(bm.at(10 + 9 + 6, 10 + 9 + 6), 0x00FF00u);          // the avatar
  EXPECT_NE(bm.at(10 + 9 + 10, 60 - 9 - 3), 0x00FF00u);         // no progress fill
}

// ---------------------------------------------------------------- edit controls

TEST_F(Toolkit, AnEditIsVisibleFromTheBandsTopAndHiddenAboveIt) {
  struct {
    bool hub;
    int top, bottom;
    bool shown;
  } cases[] = {
      {false, 10, 44, true},   {false, 9, 43, false},
      {false, 500, 596, true}, {false, 500, 597, false},  // bottom at most the height - 4
      {true, 88, 122, true},   {true, 87, 121, false},    // below the hub's top bar
  };
  for (const auto& k : cases) {
    c.hubBand = k.hub;
    // Every call reuses the one "name" control; visibility needs a top of at least 10 and a bottom
    // of at most 596, and, with the hub band on, a top of at least 88.
    editAtOpt(c, "name", "Pemmi", 20, false, false, nullptr, RECT{100, k.top, 300, k.bottom});
    EXPECT_EQ(edits.of(c, "name").shown, k.shown) << k.top;
  }
  const auto& ctl = edits.of(c, "name");
  EXPECT_EQ(edits.created, 1);
  // The last placement, 100 to 300 by 87 to 121, is inset by 10 on each side and holds a 20-high
  // control centred in the 34-high band.
  EXPECT_EQ(ctl.rc.left, 110);
  EXPECT_EQ(ctl.rc.right, 290);
  EXPECT_EQ(ctl.rc.top, 87 + (34 - 20) / 2);
  EXPECT_EQ(ctl.rc.bottom - ctl.rc.top, 20);
}

TEST_F(Toolkit, AnEditKeepsItsTextAndMovesOnlyWhenItsPlacementChanged) {
  std::string changed;
  auto pass = [&](placedKeys& placed) {
    pagePainter p = page();
    RECT r = p.row("Name", "", 200);
    // The text changes to "neu" once scrolled, but the control keeps the text it was created with.
    editAtOpt(c, "name", c.scroll ? "neu" : "Pemmi", 20, false, false, [&](const std::string& t) { changed = t; }, r);
    placed.insert("name");
    editCue(c, "name", "Wie heißt es?");
    c.contentHeight = 2000;
  };
  runPasses(c, pass);
  runPasses(c, pass);
  auto& ctl = edits.of(c, "name");
  // The second runPasses has the same layout, so the control moved only once and got its cue once.
  EXPECT_EQ(ctl.moves, 1);
  EXPECT_EQ(ctl.cues, (std::vector<std::string>{"Wie heißt es?"}));
  c.scroll = 5;  // scrolled: moved, but created once with its first text
  runPasses(c, pass);
  EXPECT_EQ(ctl.moves, 2);
  EXPECT_EQ(edits.created, 1);
  EXPECT_EQ(ctl.text, "Pemmi");
  // editChanged routes a known window handle to that field's change callback and returns true; an
  // unknown handle returns false.
  EXPECT_TRUE(editChanged(c, c.editFields["name"].hwnd, "Lotte"));
  EXPECT_EQ(changed, "Lotte");
  EXPECT_FALSE(editChanged(c, reinterpret_cast<HWND>(intptr_t(1)), "x"));
}

TEST_F(Toolkit, EditsNotPlacedInTheLastPassAreHiddenAndIndexRunsPlaceNone) {
  bool withEdit = true;
  auto pass = [&](placedKeys& placed) {
    pagePainter p = page();
    RECT r = p.row("Name", "", 200);
    if (withEdit) {
      editAtOpt(c, "name", "", 20, false, false, nullptr, r);
      placed.insert("name");
    }
  };
  runPasses(c, pass);
  EXPECT_TRUE(edits.of(c, "name").shown);
  withEdit = false;
  runPasses(c, pass);
  // An edit not placed in the last pass is hidden but kept in editFields.
  EXPECT_FALSE(edits.of(c, "name").shown);
  EXPECT_EQ(c.editFields.size(), 1u);  // hidden, not destroyed
  destroyEdits(c);
  EXPECT_TRUE(c.editFields.empty());
  EXPECT_EQ(edits.controls.begin()->second.destroyed, true);
  // In index mode, editAtML creates no field.
  c.indexMode = true;
  editAtML(c, "note", "x", RECT{0, 100, 300, 200}, nullptr);
  EXPECT_TRUE(c.editFields.empty());
}

// ---------------------------------------------------------------- flash

TEST_F(Toolkit, ANewerToastReplacesTheShownOne) {
  flashState f;
  steadyTime t0{};
  uint64_t first = flashStart(f, "Eins", colOk, t0);
  uint64_t second = flashStart(f, "Zwei", colWarn, t0 + std::chrono::seconds(1));
  // The toast number flashStart returns lets a wait check whether its toast is still the current
  // one; the first one's number is outdated.
  EXPECT_NE(first, f.seq);  // the first one's wait repaints nothing
  EXPECT_EQ(second, f.seq);
  EXPECT_EQ(f.text, "Zwei");
  // The second toast started at 1000 ms and shows up to and including 3800 ms, a 2800 ms window.
  EXPECT_TRUE(flashShown(f, t0 + std::chrono::milliseconds(3800)));
  EXPECT_FALSE(flashShown(f, t0 + std::chrono::milliseconds(3801)));
  // A default flashState shows nothing.
  EXPECT_FALSE(flashShown(flashState{}, t0));
}

TEST_F(Toolkit, AToastWiderThanTheWindowIsCutToItsWidth) {
  flashState f;
  steadyTime t0{};
  flashStart(f, std::string(400, 'W'), colOk, t0);
  bm.clear(0x000000);
  drawFlash(c, f, bm.dc, t0);
  // 600 - 40 - 18 + 20 = 562 is a row inside the toast pill near the bottom.
  int y = 600 - 40 - 18 + 20;
  // Left of the pill at x 17 the canvas stays black, and the right check at 683 does too, so the
  // 400-character text is cut rather than widened.
  EXPECT_EQ(bm.at(17, y), 0u);
  EXPECT_NE(bm.at(700 - 20 - 1 - 20, y), 0u);  // the pill reaches width - 40, centred
  EXPECT_EQ(bm.at(700 - 20 + 3, y), 0u);
}

}  // namespace
