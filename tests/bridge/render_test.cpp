/*
 * Draws limit bars, usage rows and chat rows onto a test canvas and checks heights and pixel runs.
 * SetUp fixes the DPI scale at one and builds the fonts, so sc and lineSmall give fixed pixel
 * sizes. A measure() painter only computes height, and a drawing() painter paints; the tests
 * expect both to return the same height.
 */
#include <gtest/gtest.h>

#include "accountenv.h"
#include "base/config.h"
#include "win/tables.h"
#include "bridge/chats.h"
#include "kit/accountrows.h"
#include "kit/paint.h"
#include "support/canvas.h"
#include "support/cfgscope.h"

using testsupport::Canvas;

namespace {

// The background the tests compare against to tell untouched pixels from drawn ones.
const COLORREF bg = 0x00123456;

class Render : public AccountEnv {
 protected:
  void SetUp() override {
    AccountEnv::SetUp();
    // Set before makeFonts, so the fonts and every sc size below are at scale one.
    dpiScale = 1.0;
    makeFonts();
  }
};

}  // namespace

// The bar's filled part follows the percentage; a reset already past shows an empty bar.
TEST_F(Render, LimitBarFill) {
  struct {
    double pct;
    Time reset;
    double filled;  // expected share of the bar
  } cases[] = {
      {50, Time{}, 0.5},
      {25, Time{}, 0.25},
      {90, now + std::chrono::hours(1), 0.9},
      {100, Time{}, 1.0},
      {140, Time{}, 1.0},                          // never beyond the track
      {80, now - std::chrono::seconds(1), 0.0},    // rolled over since the poll
  };
  for (auto& c : cases) {
    Canvas cv(400, 40);
    cv.clear(bg);
    painter p = cv.drawing();
    int h = drawLimitRow(p, "5 Std.", c.pct, c.reset, 0, 0, 400, false, true);
    EXPECT_EQ(h, sc(3) + lineSmall);
    // The row through the middle of the bar, assuming a bar sc(6) high centred in a line lineSmall
    // high.
    int mid = (lineSmall - sc(6)) / 2 + sc(6) / 2;
    // A reset already past shows no fill, so the colour is looked up for zero percent; otherwise
    // it is looked up for the case's own percentage, even 140.
    COLORREF fill = usageColor(c.filled == 0 ? 0 : c.pct);
    int fillRun = 0, trackRun = 0, x = 0;
    while (x < 400 && cv.at(x, mid) != colCard && cv.at(x, mid) != fill) x++;
    for (; x < 400 && cv.at(x, mid) == fill; x++) fillRun++;
    for (; x < 400 && cv.at(x, mid) == colCard; x++) trackRun++;
    ASSERT_GT(fillRun + trackRun, 100) << c.pct;
    EXPECT_NEAR(double(fillRun) / (fillRun + trackRun), c.filled, 0.03) << c.pct;

    // The measuring pass draws nothing and gives the same height.
    Canvas m(400, 40);
    m.clear(bg);
    EXPECT_EQ(drawLimitRow(m.measure(), "5 Std.", c.pct, c.reset, 0, 0, 400, false, true), h);
    EXPECT_EQ(m.count(bg), m.w * m.h) << "nothing drawn";
  }
}

// renderUsage takes one row per window flagged true in the cached usage file, plus sc(6); with
// nothing loaded, or with showUsage off, it takes no height.
TEST_F(Render, UsageRowsFollowTheKnownWindows) {
  Canvas cv(300, 100);
  painter p = cv.measure();
  int row = sc(3) + lineSmall;
  EXPECT_EQ(renderUsage(p, 0, 0, 300), 0);  // nothing known yet
  struct {
    const char* cache;
    int rows;
  } cases[] = {
      {R"("P5":true,"P7":true)", 2},
      {R"("P5":false,"P7":true)", 1},
      {R"("P5":true,"P7":false)", 1},
  };
  for (auto& c : cases) {
    resetUsageState();
    // resetUsageState clears what the previous case loaded; each case then writes the same values
    // with a different pair of flags, stamped now.
    testsupport::writeFile(appdata.file("Orvisk\\usage.json"),
                           std::string(R"({"U5":10,"U7":20,"R5":"0001-01-01T00:00:00Z","R7":"0001-01-01T00:00:00Z",)") +
                               c.cache + R"(,"At":")" + formatRFC3339(now) + "\"}");
    loadUsageCache();
    EXPECT_EQ(renderUsage(p, 0, 0, 300), c.rows * row + sc(6)) << c.cache;
  }
  testsupport::cfgScope usageOff([](Config& c) { c.showUsage = false; });
  EXPECT_EQ(renderUsage(p, 0, 0, 300), 0);
}

// Expected rows: at most three. onlyActive keeps only the 20 s chat of 20, 300 and 720 s. A chat
// older than 30 minutes ends the list even when younger ones follow it. Each row costs
// sc(3)+lineSmall, plus sc(5) once when any row is shown.
TEST_F(Render, ChatRows) {
  using std::chrono::seconds;
  auto chats = [&](std::initializer_list<int> ages) {
    std::vector<chatInfo> l;
    int i = 0;
    for (int a : ages) l.push_back({"c" + std::to_string(i++), "Chat", now - seconds(a)});
    return l;
  };
  struct {
    std::vector<chatInfo> list;
    bool onlyActive;
    int rows;
  } cases[] = {
      {chats({1, 2, 5, 8, 10}), false, 3},
      {chats({1, 2, 5, 8, 10}), true, 3},
      {chats({20, 300, 720}), false, 3},
      {chats({20, 300, 720}), true, 1},
      {chats({20, 1860, 30}), false, 1},  // the first one older than 30 min ends the list
      {chats({1801}), false, 0},
      {{}, false, 0},
  };
  Canvas cv(300, 200);
  for (auto& c : cases) {
    setChatState("x", c.list);
    int h = renderChats(cv.measure(), 0, 0, 300, c.onlyActive);
    EXPECT_EQ(h, c.rows ? c.rows * (sc(3) + lineSmall) + sc(5) : 0) << c.list.size() << " " << c.onlyActive;
  }
  // Drawn rows carry the violet dot.
  setChatState("x", chats({1}));
  cv.clear(bg);
  renderChats(cv.drawing(), 0, 0, 300, false);
  // The pixel checked is sc(2)+sc(4) across and half a line down.
  EXPECT_EQ(cv.at(sc(2) + sc(4), lineSmall / 2), (COLORREF)0xFFB4C8);
}
