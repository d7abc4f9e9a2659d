// The adventures on real windows with the program's clock in the test's hand: the UFO trip and
// the commands of the menu, the saucer's window, and what the effects window repaints.
#include "game/adventure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "base/config.h"
#include "base/i18n.h"
#include "win/idle.h"
#include "mascot/fxwin.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "kit/paint.h"
#include "pet/petbubble.h"
#include "pet/ufofly.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/golden.h"
#include "support/pngio.h"
#include "support/support.h"

using namespace std::chrono_literals;

namespace {

std::atomic<int64_t> steadyMsNow{0};

struct AdventureWin : ::testing::Test {
  testsupport::cfgScope keep{[](Config& c) {
    c.mascotName = "";
    c.petMode = false;
    c.language = "de";
  }};
  void SetUp() override {
    steadyMsNow = int64_t(2000) * 3600 * 1000;
    setSteadyClock([] { return steadyTime{} + std::chrono::milliseconds(steadyMsNow.load()); });
    setUiLanguage("de");
    if (!fontNormal) makeFonts();
    if (!fxState.wnd) createFXWindow();
    if (!ufoWnd) createUFOWindow();
    ASSERT_NE(ufoWnd, nullptr);
    resetAdventure();
    speech.until = {};
  }
  void TearDown() override {
    setIdleForTests(nullptr);
    resetAdventure();
    updateUFOFly();
    updateFX();
    setSteadyClock(nullptr);
  }
  // Frames 33 ms apart for d.
  static void frames(std::chrono::milliseconds d) {
    for (auto t = 0ms; t < d; t += 33ms) {
      steadyMsNow += 33;
      updateAdventure();
    }
  }
  static std::vector<std::string> menuTexts() {
    std::vector<std::string> out;
    for (auto& r : adventureMenuItems()) out.push_back(r.text);
    return out;
  }
  static bool saidOneOf(std::initializer_list<const char*> lines) {
    return std::find(lines.begin(), lines.end(), speech.text) != lines.end();
  }
};

TEST_F(AdventureWin, TheUfoTripAndItsCommands) {
  startAdventure(adventureKind::ufo);
  frames(33ms);
  EXPECT_EQ(speech.text, "Ein UFO! Darf ich mitfliegen? (Menü: Festhalten / Mitfliegen)");
  EXPECT_EQ(menuTexts(), (std::vector<std::string>{"👽 Ein UFO ist da!", "Festhalten!", "Mitfliegen lassen"}));
  ufoRecall();  // not while the UFO waits
  ufoRadio();
  EXPECT_EQ(mascot.adventurePhase, 0);

  ufoGo();
  EXPECT_EQ(speech.text, "Juhu, ein Ausflug!");
  frames(33ms);
  EXPECT_EQ(mascot.adventurePhase, 1);  // the invitation ended on the next frame
  EXPECT_TRUE(onUfoTrip(mascot));
  ufoGo();  // beamed up already: nothing more to let go
  EXPECT_EQ(mascot.adventurePhase, 1);

  frames(4100ms);
  ASSERT_EQ(mascot.adventurePhase, 3);
  EXPECT_TRUE(popupShown(ufoWnd));  // the saucer crosses the desktop
  EXPECT_TRUE(ufoSpeaking());       // with a greeting
  EXPECT_EQ(menuTexts(), (std::vector<std::string>{"👽 Pemmi ist im All", "Zurückholen", "Funkspruch senden"}));

  double before = advSeconds(mascot, steadyNow());
  ufoRadio();
  EXPECT_NEAR(advSeconds(mascot, steadyNow()), before - 5, 1e-9);  // the fly-around lasts 5 s longer
  EXPECT_NE(std::find(ufoLines.begin(), ufoLines.end(), ufoSpeechText()), ufoLines.end());

  ufoRecall();
  EXPECT_EQ(mascot.adventurePhase, 4);
  frames(33ms);
  EXPECT_FALSE(popupShown(ufoWnd));  // hidden in the same frame
  EXPECT_TRUE(onUfoTrip(mascot));

  frames(4300ms);
  EXPECT_EQ(mascot.adventurePhase, 6);
  EXPECT_FALSE(onUfoTrip(mascot));
  EXPECT_TRUE(saidOneOf({"Die waren echt nett! 👽", "Ich hab ein Raumschiff von innen gesehen!", "Zurück auf der Erde!"}))
      << speech.text;
  EXPECT_TRUE(menuTexts().empty());
  frames(2300ms);
  EXPECT_EQ(mascot.adventure, adventureKind::none);
  EXPECT_FALSE(adventureRunning());
}

TEST_F(AdventureWin, HeldBackDuringTheBeamUp) {
  startAdventure(adventureKind::ufo);
  frames(7600ms);
  ASSERT_EQ(mascot.adventurePhase, 1);
  ufoKeep();
  EXPECT_EQ(mascot.adventurePhase, 6);
  EXPECT_FALSE(onUfoTrip(mascot));
  EXPECT_TRUE(saidOneOf({"Puh, danke! Ich bleib lieber hier.", "Tschüss, Aliens!", "Festgehalten – gerettet!"}))
      << speech.text;
  frames(2300ms);
  EXPECT_EQ(mascot.adventure, adventureKind::none);
  EXPECT_FALSE(popupShown(ufoWnd));
}

// Back after a long absence: the notes of what happened come on the card, brought by the postman
// or, in power save, shown at once.
TEST_F(AdventureWin, TheAwayCardAfterAnAbsence) {
  static std::atomic<int64_t> idleMs{0};
  setIdleForTests([] { return std::chrono::milliseconds(idleMs.load()); });
  const struct {
    const char* why;
    bool powerSave, postman;
  } cases[] = {
      {"the postman brings the card", false, true},
      {"power save: the card at once", true, false},
  };
  for (auto& tc : cases) {
    resetAdventure();
    {
      std::lock_guard lk(cfgMu);
      cfg.powerSave = tc.powerSave;
    }
    idleMs = 200000;
    awayNote("noted too early");  // the user was here 200 s ago
    idleMs = 400000;
    awayNote("Das Internet war kurz weg");
    for (int i = 1; i <= 12; i++) awayDone("projekt" + std::to_string(i));  // the last one is dropped
    idleMs = 700000;
    frames(33ms);
    EXPECT_FALSE(awayCardShowing()) << tc.why;
    idleMs = 1000;  // back
    frames(33ms);
    EXPECT_EQ(mascot.adventure, tc.postman ? adventureKind::post : adventureKind::none) << tc.why;
    EXPECT_EQ(awayCardShowing(), !tc.postman) << tc.why;
    frames(8500ms);  // the postman walks up, hands over the letter and walks back
    EXPECT_EQ(mascot.adventure, adventureKind::none) << tc.why;
    ASSERT_TRUE(awayCardShowing()) << tc.why;

    testsupport::Canvas c(400, 1200);
    std::vector<std::string> shown;
    painter p;
    p.dc = c.dc;
    p.draw = true;
    p.width = 400;
    p.shown = &shown;
    EXPECT_GT(renderAwaySummary(p, 0, 0, 400), 0) << tc.why;
    ASSERT_EQ(shown.size(), 13u) << tc.why;  // the title and 12 notes in arrival order
    EXPECT_EQ(shown[0], "✉ Während du weg warst");
    EXPECT_EQ(shown[1], "• Das Internet war kurz weg");
    EXPECT_EQ(shown[12], "• Claude ist in projekt11 fertig geworden");

    steadyMsNow += 25000;  // the card's time is up
    EXPECT_FALSE(awayCardShowing()) << tc.why;
    EXPECT_EQ(renderAwaySummary(p, 0, 0, 400), 0) << tc.why;
  }
}

// Everything an adventure paints lies within the area it names, and that area is small: the
// effects window repaints only it.
TEST_F(AdventureWin, TheEffectsWindowRepaintsOnlyTheAdventure) {
  const struct {
    adventureKind kind;
    std::chrono::milliseconds after;
    int phase;
  } cases[] = {
      {adventureKind::ufo, 2500ms, 0},   // hovering over the mascot
      {adventureKind::ufo, 7600ms, 1},   // beaming up: saucer, beam and mascot
      {adventureKind::post, 1500ms, 0},  // the postman walks up
      {adventureKind::post, 4000ms, 1},  // the letter flies
  };
  // The free mascot stands in the middle of the screen.
  {
    std::lock_guard lk(cfgMu);
    cfg.petMode = true;
  }
  mascot.petPlaced = true;
  mascot.petPos = pxPoint{600, 400};
  for (auto& tc : cases) {
    resetAdventure();
    startAdventure(tc.kind);
    RECT fx = popupRect(fxState.wnd);
    int W = fx.right - fx.left, H = fx.bottom - fx.top;
    ASSERT_GT(W, 0);
    frames(tc.after);
    ASSERT_EQ(mascot.adventurePhase, tc.phase) << adventureName(tc.kind);
    pxRect area = drawAdventure(nullptr, pixView{}, steadyNow());
    EXPECT_GT(area.right, area.left) << adventureName(tc.kind) << tc.phase;
    EXPECT_LT(int64_t(area.right - area.left) * (area.bottom - area.top), int64_t(W) * H / 4)
        << adventureName(tc.kind) << tc.phase;

    testsupport::Canvas c(W, H);
    c.clear(colorKey);
    pixView v{c.bits, W, H};
    EXPECT_EQ(drawAdventure(c.dc, v, steadyNow()), area);
    int inside = 0, outside = 0;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        if (c.at(x, y) == colorKey) continue;
        bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        (in ? inside : outside)++;
      }
    EXPECT_GT(inside, 0) << adventureName(tc.kind) << tc.phase;
    EXPECT_EQ(outside, 0) << adventureName(tc.kind) << tc.phase;
  }

  resetAdventure();
  startAdventure(adventureKind::ufo);
  frames(11700ms);  // the fly-around: nothing on the effects window
  ASSERT_EQ(mascot.adventurePhase, 3);
  EXPECT_EQ(drawAdventure(nullptr, pixView{}, steadyNow()), pxRect{});
  mascot.petPlaced = false;
}

// A contact sheet of the adventures as the effects window shows them: the UFO hovering, the
// beam-up, the postman walking up (from either side) and handing over the letter
// (tests/golden/game/adventures.png; ORVISK_UPDATE_GOLDEN=1 rewrites it).
TEST_F(AdventureWin, SheetOfTheAdventures) {
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
    cfg.petMode = true;
  }
  // The free mascot stands near the floor, where the postman walks.
  startAdventure(adventureKind::post);
  RECT work = popupRect(fxState.wnd);
  mascot.petPlaced = true;
  mascot.petPos = pxPoint{work.left + 600, work.bottom - 30};
  const struct {
    adventureKind kind;
    bool fromLeft;
    std::chrono::milliseconds after;
  } cells[] = {
      {adventureKind::ufo, true, 3000ms},    // hovering
      {adventureKind::ufo, true, 8600ms},    // the beam-up, half way
      {adventureKind::post, true, 1500ms},   // walking up from the left
      {adventureKind::post, false, 1500ms},  // from the right: the cap turns
      {adventureKind::post, true, 4000ms},   // the letter flies
  };
  const int cellW = 240, cellH = 300;
  testsupport::Canvas sheet(cellW * int(std::size(cells)), cellH);
  sheet.clear(RGB(0x30, 0x34, 0x40));
  for (size_t i = 0; i < std::size(cells); i++) {
    resetAdventure();
    steadyMsNow = int64_t(3000) * 3600 * 1000;  // the same bobbing and stripes every run
    startAdventure(cells[i].kind);
    mascot.adventureFromLeft = cells[i].fromLeft;
    frames(cells[i].after);
    RECT fx = popupRect(fxState.wnd);
    int W = fx.right - fx.left, H = fx.bottom - fx.top;
    testsupport::Canvas c(W, H);
    c.clear(colorKey);
    pixView v{c.bits, W, H};
    pxRect a = drawAdventure(c.dc, v, steadyNow());
    GdiFlush();
    // The drawn area, centred in its cell.
    int ox = int(i) * cellW + (cellW - (a.right - a.left)) / 2 - a.left;
    int oy = (cellH - (a.bottom - a.top)) / 2 - a.top;
    if (cells[i].kind == adventureKind::post) oy = cellH - a.bottom;  // the postman on the cell's floor
    for (int y = std::max(0, int(a.top)); y < std::min(H, int(a.bottom)); y++)
      for (int x = std::max(0, int(a.left)); x < std::min(W, int(a.right)); x++) {
        int sx = x + ox, sy = y + oy;
        if (c.at(x, y) == colorKey || sx < int(i) * cellW || sx >= int(i + 1) * cellW || sy < 0 || sy >= cellH) continue;
        sheet.bits[size_t(sy) * sheet.w + sx] = c.bits[size_t(y) * W + x];
      }
  }
  mascot.petPlaced = false;
  pngio::write(testsupport::buildPath("game_adventures.png"), sheet.w, sheet.h, sheet.rgba());
  golden::expectImage("game/adventures.png", sheet.w, sheet.h, sheet.rgba());
}

}  // namespace
