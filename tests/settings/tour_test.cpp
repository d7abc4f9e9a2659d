// The onboarding tour: which tour a user gets, when it starts by itself, how its steps go on,
// skip and end, where its card stands and what the card's painter draws.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "mascot/state.h"
#include "kit/paint.h"
#include "overlay/ui.h"
#include "pagerig.h"
#include "settings/tour.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "win/tables.h"

using namespace std::chrono_literals;
using testsupport::Canvas;

namespace {

// Each case starts from a default Config, changes one field and asks tourKindFor. A missing config
// file gives "full" even after five days of use. An existing file gives "mini" once it shows use:
// two days, one finished session, or a pet on either counter. One day with nothing done still
// gives "full".
TEST(Tour, KindFollowsTheFileAndItsUse) {
  const struct {
    const char* why;
    bool existed;
    // A plain function pointer, so every case's lambda must capture nothing.
    void (*change)(Config&);
    const char* kind;
  } cases[] = {
      {"no file at start: a new user", false, [](Config& c) { c.daysUsed = 5; }, "full"},
      {"a file used on two days", true, [](Config& c) { c.daysUsed = 2; }, "mini"},
      {"a file of one day and nothing done", true, [](Config& c) { c.daysUsed = 1; }, "full"},
      {"one finished session", true, [](Config& c) { c.totalDone = 1; }, "mini"},
      {"petted once", true, [](Config& c) { c.pets = 1; }, "mini"},
      {"petted once by the old counter", true, [](Config& c) { c.statPets = 1; }, "mini"},
  };
  for (const auto& tc : cases) {
    // A fresh Config for each case, so one case's change cannot leak into the next.
    Config c;
    tc.change(c);
    // The why text is streamed into the failure message, so a failing row names itself.
    EXPECT_EQ(tourKindFor(tc.existed, c), tc.kind) << tc.why;
  }
}

// The baseline is tick 64, kind "full" and 10 s idle. By the case labels, tick 60 is 15 s, so a
// tick is 250 ms. Ticks 60 and 64 pass, while 59 (too early) and 61 (not on the once-a-second
// check) do not. Every case changes one fact of the baseline.
TEST(Tour, StartsByItselfOnlyAtAQuietMoment) {
  auto quiet = [] {
    // The remaining facts keep tourStartFacts' defaults. The cases that turn gameOn and panelShown
    // off show that both start on.
    tourStartFacts f;
    f.tick = 64;
    f.kind = "full";
    f.idle = 10s;
    return f;
  };
  const struct {
    const char* why;
    void (*change)(tourStartFacts&);
    tourAutoStart want;
  } cases[] = {
      {"all quiet", [](tourStartFacts&) {}, tourAutoStart::startFull},
      {"tick 59: before 15 s", [](tourStartFacts& f) { f.tick = 59; }, tourAutoStart::none},
      {"tick 60: the first chance", [](tourStartFacts& f) { f.tick = 60; }, tourAutoStart::startFull},
      {"tick 61: once a second only", [](tourStartFacts& f) { f.tick = 61; }, tourAutoStart::none},
      {"a returning user", [](tourStartFacts& f) { f.kind = "mini"; }, tourAutoStart::startMini},
      {"a returning user without the game: never shown",
       [](tourStartFacts& f) {
         // A returning user without the game gets markDone rather than a start: the mini tour is
         // recorded as finished and never appears.
         f.kind = "mini";
         f.gameOn = false;
       },
       tourAutoStart::markDone},
      {"the full tour without the game still runs", [](tourStartFacts& f) { f.gameOn = false; },
       tourAutoStart::startFull},
      {"kind not decided yet", [](tourStartFacts& f) { f.kind = ""; }, tourAutoStart::none},
      {"ended once", [](tourStartFacts& f) { f.state = "skipped"; }, tourAutoStart::none},
      {"power saving", [](tourStartFacts& f) { f.powerSave = true; }, tourAutoStart::none},
      {"panel hidden", [](tourStartFacts& f) { f.panelShown = false; }, tourAutoStart::none},
      {"panel hidden in pet mode",
       [](tourStartFacts& f) {
         // Pet mode overrides the hidden panel, so the full tour still starts.
         f.panelShown = false;
         f.petMode = true;
       },
       tourAutoStart::startFull},
      {"menu open", [](tourStartFacts& f) { f.menuOpen = true; }, tourAutoStart::none},
      {"held", [](tourStartFacts& f) { f.held = true; }, tourAutoStart::none},
      {"flying", [](tourStartFacts& f) { f.flying = true; }, tourAutoStart::none},
      {"on a walk", [](tourStartFacts& f) { f.walking = true; }, tourAutoStart::none},
      {"on the UFO", [](tourStartFacts& f) { f.withUfo = true; }, tourAutoStart::none},
      {"at a team mate's", [](tourStartFacts& f) { f.awayAtMate = true; }, tourAutoStart::none},
      {"in the recycle bin", [](tourStartFacts& f) { f.inBin = true; }, tourAutoStart::none},
      {"idle 60 s is still here", [](tourStartFacts& f) { f.idle = 60s; }, tourAutoStart::startFull},
      {"idle longer", [](tourStartFacts& f) { f.idle = 61s; }, tourAutoStart::none},
      {"talking", [](tourStartFacts& f) { f.speaking = true; }, tourAutoStart::none},
      {"holding a sign", [](tourStartFacts& f) { f.signUp = true; }, tourAutoStart::none},
      {"a full-screen program", [](tourStartFacts& f) { f.fullscreen = true; }, tourAutoStart::none},
  };
  for (const auto& tc : cases) {
    // The baseline is rebuilt for every case, because each change writes into its own copy.
    tourStartFacts f = quiet();
    tc.change(f);
    // Both sides are cast to int so that EXPECT_EQ prints plain numbers for the enum on failure.
    EXPECT_EQ(int(tourAutoDecision(f)), int(tc.want)) << tc.why;
  }
}

// The cases map a requested step n to the step shown. With the game, the full tour shows 1, 3 and
// 4 as asked, and 6 is past its end, giving 0. Without the game, 3, 4 and 5 all become 5, so the
// hub steps are skipped. The mini tour keeps 2 but gives 0 for 3. Step 0 is always 0.
TEST(Tour, StepsAfterSkipTheHubWithoutTheGame) {
  const struct {
    int n;
    bool mini, game;
    int want;
  } cases[] = {
      {1, false, true, 1}, {3, false, true, 3},  {4, false, true, 4},  {3, false, false, 5}, {4, false, false, 5},
      {5, false, false, 5}, {6, false, true, 0}, {2, true, false, 2}, {3, true, true, 0},   {0, false, true, 0},
  };
  for (const auto& tc : cases)
    EXPECT_EQ(tourStepFor(tc.n, tc.mini, tc.game), tc.want) << tc.n << (tc.mini ? " mini" : " full") << tc.game;
}

// Each key is replaced at its first occurrence only: "%s und %s" with A gives "A und %s". Inserted
// text is not searched for keys again. So a value "%m" stays literal, and a later "%m" value "%s"
// is not expanded either.
TEST(Tour, PlaceholdersAreFilledOnceAndNeverRescanned) {
  const struct {
    const char* text;
    std::vector<std::pair<std::string, std::string>> values;
    const char* want;
  } cases[] = {
      {"Hallo, ich bin %s!", {{"%s", "Kiki & Co"}}, "Hallo, ich bin Kiki & Co!"},
      {"%s und %s", {{"%s", "A"}}, "A und %s"},
      // A key text holding the other placeholder stays as typed.
      {"Mit %s … mit %m.", {{"%s", "%m"}, {"%m", "Ctrl+M"}}, "Mit %m … mit Ctrl+M."},
      {"Mit %s … mit %m.", {{"%s", "F8"}, {"%m", "%s"}}, "Mit F8 … mit %s."},
      {"ohne", {{"%s", "x"}}, "ohne"},
  };
  for (const auto& tc : cases) EXPECT_EQ(fillPlaceholders(tc.text, tc.values), tc.want) << tc.text;

  // The mascot's name goes through the same single pass. "Bo%m" stays as typed, even though
  // mouseKey would fill a %m.
  tourFacts f;
  f.name = "Bo%m";
  f.mouseKey = "F9";
  f.hotkey = "Ctrl+Shift+Space";
  EXPECT_EQ(tourContentFor(1, false, f).title, "Hallo, ich bin Bo%m!");
  std::string body = tourContentFor(2, false, f).body;
  EXPECT_NE(body.find("Mit F9 schaltest"), std::string::npos) << body;
  EXPECT_NE(body.find("öffnest du mit Ctrl+Shift+Space."), std::string::npos) << body;
  // An empty name falls back to "Pemmi" in the step 1 title.
  f.name = "";
  EXPECT_EQ(tourContentFor(1, false, f).title, "Hallo, ich bin Pemmi!");
}

TEST(Tour, CardStandsBesideItsTargetInsideTheWorkArea) {
  double scale = dpiScale;
  // dpiScale is forced to 1 so the sc() gaps are plain pixels, and it is put back at the end. The
  // cases show a 4 px gap beside the target and a 4 px margin at the work area's edges. Right side
  // example: left 164 = 160 + 4, width 310, top 330 = centre 430 − 100, arrowY 100 = 430 − 330.
  dpiScale = 1;
  const RECT work{0, 0, 1280, 1000};
  const int W = 300, H = 200;  // with the pointer the window is 310 wide
  const struct {
    const char* why;
    RECT target;
    RECT want;
    const char* side;
    int arrowY;
  } cases[] = {
      {"room on the right: pointer on the card's left", {100, 400, 160, 460}, {164, 330, 474, 530}, "left", 100},
      {"target at the right edge: card on its left", {1200, 400, 1260, 460}, {886, 330, 1196, 530}, "right", 100},
      {"near the top: kept inside, pointer follows the target", {1200, 0, 1260, 40}, {886, 4, 1196, 204}, "right",
       18},
      // No room either side: no pointer, so the card is only its body wide and nothing is kept for one.
      {"no room either side", {0, 100, 1280, 160}, {964, 190, 1264, 390}, "", 18},
      {"no room, target far left", {-200, 100, 1000, 160}, {684, 190, 984, 390}, "", 18},
      {"no room, low target: y kept inside", {0, 900, 1280, 960}, {964, 796, 1264, 996}, "", 134},
  };
  for (const auto& tc : cases) {
    // arrowY is the target's centre minus the card's top, kept at least 18. Near the top: 20 − 4 =
    // 16, raised to 18. The low target gives 930 − 796 = 134. With no room, the card sits 16 px
    // inside the target's right edge (984 for 1000) and 30 px below its bottom (190 for 160).
    tourPlacement p = tourPlaceFor(tc.target, work, W, H);
    EXPECT_EQ(p.side, tc.side) << tc.why;
    EXPECT_EQ(p.rc.left, tc.want.left) << tc.why;
    EXPECT_EQ(p.rc.top, tc.want.top) << tc.why;
    EXPECT_EQ(p.rc.right, tc.want.right) << tc.why;
    EXPECT_EQ(p.rc.bottom, tc.want.bottom) << tc.why;
    EXPECT_EQ(p.arrowY, tc.arrowY) << tc.why;
  }
  dpiScale = scale;
}

// The theme's colours set to values of the test's own, put back afterwards.
struct colourScope {
  // Member initialisers run before the constructor body, so the theme's current colours are saved
  // before they are overwritten.
  COLORREF card = colCard, accent = colAccent, border = colBorder;
  colourScope() {
    // Three distinct colours let the pixel checks tell the card body, the accent and the outline
    // apart.
    colCard = 0x302010;
    colAccent = 0x1E90FF;
    colBorder = 0x404040;
  }
  ~colourScope() {
    colCard = card;
    colAccent = accent;
    colBorder = border;
  }
};

// Builds a card from step 1's content with default facts.
tourCard sampleCard(const std::string& side, int step, int steps) {
  tourCard c;
  c.content = tourContentFor(1, false, tourFacts{});
  // The 4×4 canvas only lends a DC to tourMeasure, which fills c.w and c.h from the content. That
  // is why arrowY is set from c.h only afterwards.
  Canvas probe(4, 4);
  tourMeasure(probe.dc, c);
  c.side = side;
  c.arrowY = c.h / 2;
  c.step = step;
  c.steps = steps;
  return c;
}

TEST(Tour, PainterDrawsTheCardItsPointerAndTheKeyAroundThem) {
  colourScope colours;
  // The fonts must exist before painting, since the card's text is drawn with them.
  makeFonts();
  // a is the pointer's width, and the window grows by it only when the card has a side.
  const int a = sc(10);
  for (const char* side : {"left", "right", ""}) {
    SCOPED_TRACE(side);
    tourCard c = sampleCard(side, 2, 5);
    int ww = c.w + (*side ? a : 0);
    Canvas cv(ww, c.h);
    // Green is used nowhere in the card. A count of zero later proves that every pixel was
    // painted, with the colour key outside the rounded card.
    cv.clear(0x00FF00);
    paintTourCard(cv.dc, c);
    // o is the card body's x offset within the window, so the corner checks below look inside the
    // body, not the pointer.
    int o = tourCardX(c), Y = c.arrowY;
    // Outside the rounded card: the colour key, never what was there before.
    EXPECT_EQ(cv.at(o, 0), layerColorKey);
    EXPECT_EQ(cv.at(o + c.w - 1, c.h - 1), layerColorKey);
    EXPECT_EQ(cv.count(0x00FF00), 0);
    // The body inside the outline.
    EXPECT_EQ(cv.at(o + c.w / 2, sc(6)), colCard);
    if (std::string(side) == "left") {
      // On the left side the pointer's tip touches x 0. A pixels above the tip on that edge is
      // outside the pointer, which narrows towards its tip.
      EXPECT_EQ(cv.at(0, Y), colAccent);          // the tip on the window's left edge
      EXPECT_EQ(cv.at(0, Y - a), layerColorKey);  // beside the tip
      EXPECT_EQ(cv.at(a / 2, Y), colAccent);
    } else if (std::string(side) == "right") {
      EXPECT_EQ(cv.at(ww - 1, Y), colAccent);
      EXPECT_EQ(cv.at(ww - 1, Y - a), layerColorKey);
    } else {
      // With no side, no room is kept for a pointer, so the window is exactly the card's width.
      EXPECT_EQ(ww, c.w);
    }
  }
}

// The program's services replaced, a temp configuration folder and the clocks held.
struct tourRig {
  // A temporary app-data folder, a scope that restores the live config, and a clock that moves
  // only when tick advances it.
  testsupport::TempAppData appData{true};
  testsupport::cfgScope cfg;
  testsupport::heldClock clock;
  bool game = true, hub = false, away = false, focusOK = true;
  int wheel = 0;
  std::vector<std::string> said, hubs;
  std::vector<std::pair<std::string, std::string>> sections;  // the section and tourState then

  // Replaces each tour service with a fake that reads or records the rig's fields. openSection
  // also records tourState at the moment of opening, which lets a test see what had already been
  // stored.
  tourRig() {
    panelState.tickCount = 1;
    tourEnv& e = tourServices();
    e.gameOn = [this] { return game; };
    e.openHub = [this](const std::string& page) { hubs.push_back(page); };
    e.hubShown = [this] { return hub; };
    e.wheelState = [this] { return wheel; };
    e.say = [this](const std::string& text, std::chrono::milliseconds) { said.push_back(text); };
    e.cheer = [](int) {};
    e.startAnim = [] {};
    e.repaintSettings = [] {};
    e.openSection = [this](const std::string& s) { sections.push_back({s, getCfg().tourState}); };
    e.fullscreen = [] { return false; };
    e.mayTakeFocus = [this] { return focusOK; };
    e.mascotAway = [this] { return away; };
    e.mascotRect = [] { return RECT{600, 400, 660, 460}; };
    e.settingsRect = [this]() -> std::optional<RECT> {
      // The settings window has a rectangle only while hub is true. Otherwise the card has only
      // the mascot to stand beside.
      if (hub) return RECT{100, 100, 900, 700};
      return std::nullopt;
    };
    e.workArea = [](int, int) { return RECT{0, 0, 1280, 984}; };
  }
  // An active tour is ended as "skipped" and the services are reset, so the next test finds no
  // tour running and no fakes pointing at a destroyed rig.
  ~tourRig() {
    if (tourActive()) tourFinish("skipped");
    resetTourServices();
    panelState.tickCount = 0;
  }
  // Advances the held clock first, then runs one featTick. The default 250 ms matches one tick of
  // the start check above.
  void tick(std::chrono::milliseconds after = 250ms) {
    clock.advance(after);
    featTick();
  }
  // SendMessageW is synchronous, so the tour has handled the key when key returns.
  void key(WPARAM vk) { SendMessageW(tourWnd, WM_KEYDOWN, vk, 0); }
};

// Without the game, Enter goes 1 → 2 → 5, skipping hub steps 3 and 4 as tourStepFor maps them. No
// hub page is ever opened.
TEST(Tour, WithoutTheGameTheFullTourShowsOneTwoFiveAndCountsToFive) {
  tourRig rig;
  rig.game = false;
  tourStart(false);
  ASSERT_NE(tourWnd, nullptr);
  EXPECT_EQ(tourStep(), 1);
  rig.key(VK_RETURN);
  EXPECT_EQ(tourStep(), 2);
  rig.key(VK_RETURN);
  EXPECT_EQ(tourStep(), 5);
  EXPECT_TRUE(rig.hubs.empty());

  // All five dots lit at step 5.
  colourScope colours;
  tourCard c = tourCardShown();
  EXPECT_EQ(c.steps, 5);
  EXPECT_EQ(c.step, 5);
  // With no pointer the canvas is only the card wide, so the dot positions are measured from x 0.
  c.side = "";
  Canvas cv(c.w, c.h);
  paintTourCard(cv.dc, c);
  // Dot i's centre is P + i·(d + sc(5)) + d/2 across, on the middle of the small line above the
  // bottom padding P.
  int d = sc(7), P = sc(14), y = c.h - P - lineSmall + lineSmall / 2;
  for (int i = 0; i < 5; i++) EXPECT_EQ(cv.at(P + i * (d + sc(5)) + d / 2, y), colAccent) << "dot " << i + 1;
}

// signedIn decides step 5's buttons. Signed in, step 5 has a single Fertig. Signed out, it has two
// buttons, and button 0 is Später.
TEST(Tour, KeysAndButtonsEndTheTourAsTheyShould) {
  const struct {
    const char* why;
    bool signedIn;
    int step;
    WPARAM key;  // 0: the first button clicked
    const char* state;
    const char* line;
  } cases[] = {
      {"Esc on a single Fertig button skips", true, 5, VK_ESCAPE, "skipped", "Alles klar!"},
      {"Enter on Fertig is done", true, 5, VK_RETURN, "done", "Viel Spaß"},
      {"Esc on a two-button step runs Überspringen", false, 2, VK_ESCAPE, "skipped", "Alles klar!"},
      {"Später on the account step is done", false, 5, 0, "done", "Viel Spaß"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.why);
    // A new rig for each case, so every case starts with no tour, fresh fakes and its own config.
    tourRig rig;
    // "sealed" marks a signed-in session, and an empty string a signed-out one.
    updateCfg([&](Config* c) { c->acctSessionProtected = tc.signedIn ? "sealed" : ""; });
    tourStart(false);
    tourGo(tc.step);
    if (tc.key) {
      rig.key(tc.key);
    } else {
      RECT r = tourCardShown().content.buttons[0].rc;
      int o = tourCardX(tourCardShown());
      // The button's rectangle is in card coordinates, so the body offset o is added. Adding 2
      // lands inside the button's corner.
      SendMessageW(tourWnd, WM_LBUTTONUP, 0, MAKELPARAM(r.left + o + 2, r.top + 2));
    }
    EXPECT_FALSE(tourActive());
    EXPECT_FALSE(IsWindowVisible(tourWnd));
    EXPECT_EQ(getCfg().tourState, tc.state);
    ASSERT_FALSE(rig.said.empty());
    // rfind(line, 0) == 0 is a prefix test on the last spoken line.
    EXPECT_EQ(rig.said.back().rfind(tc.line, 0), 0u) << rig.said.back();
  }
}

// Enter on step 5 when signed out opens the account section. The rig recorded tourState at that
// moment, so "done" proves it was stored before the section opened.
TEST(Tour, KontoAnlegenStoresDoneBeforeTheAccountOpens) {
  tourRig rig;
  tourStart(false);
  tourGo(5);
  rig.key(VK_RETURN);
  ASSERT_EQ(rig.sections.size(), 1u);
  EXPECT_EQ(rig.sections[0].first, "account");
  EXPECT_EQ(rig.sections[0].second, "done");
}

// A second pet right after the first is ignored. The step moves on between 1.4 s and 1.6 s after
// the first pet, and moves only once.
TEST(Tour, PettingMovesStepOneOnOnce) {
  tourRig rig;
  tourStart(false);
  tourPetted();
  tourPetted();  // within 1.5 s: nothing more
  EXPECT_EQ(std::count(rig.said.begin(), rig.said.end(), "Hihi, das war schön!"), 1);
  rig.tick(1400ms);
  EXPECT_EQ(tourStep(), 1);
  rig.tick(200ms);
  EXPECT_EQ(tourStep(), 2);
  rig.tick(2000ms);
  EXPECT_EQ(tourStep(), 2);  // moved on once only
  tourPetted();              // on step 2 petting is no business of the tour
  rig.tick(2000ms);
  EXPECT_EQ(tourStep(), 2);
  EXPECT_EQ(std::count(rig.said.begin(), rig.said.end(), "Hihi, das war schön!"), 1);
}

// The card's window left edge: beside the mascot {600, 400, 660, 460} or the settings window
// {100, 100, 900, 700}, each with room on its right.
LONG cardLeft() {
  RECT r{};
  // GetWindowRect gives screen coordinates, the same space as the rig's mascot and settings
  // rectangles.
  GetWindowRect(tourWnd, &r);
  return r.left;
}

// A hub step whose window is closed keeps its step and points at the mascot; reopening the window
// is the user's click. Without the wheel's box (no repaints with power saving) step 4 waits too.
TEST(Tour, AHubStepWaitsForTheUserWhenItsWindowIsGone) {
  {
    // Step 3 opens the "today" hub page once. With the window shown, the card stands sc(4) right
    // of its edge at 900.
    SCOPED_TRACE("the settings window closed on step 3");
    tourRig rig;
    rig.hub = true;
    tourStart(false);
    tourGo(3);
    EXPECT_EQ(rig.hubs, std::vector<std::string>{"today"});
    rig.tick();
    EXPECT_EQ(cardLeft(), 900 + sc(4)) << "beside the settings window";
    rig.hub = false;  // the user closes it
    // Eight seconds with the window closed: the step stays at 3, nothing reopens the page, and the
    // card moves beside the mascot's right edge at 660.
    for (int i = 0; i < 8; i++) rig.tick(1000ms);
    EXPECT_EQ(tourStep(), 3);
    EXPECT_EQ(rig.hubs, std::vector<std::string>{"today"}) << "nothing opened it again";
    EXPECT_EQ(cardLeft(), 660 + sc(4)) << "beside the mascot";
    rig.key(VK_RETURN);
    EXPECT_EQ(tourStep(), 4);
    EXPECT_EQ(rig.hubs, (std::vector<std::string>{"today", "today"})) << "Weiter opens it";
  }
  {
    // The box is drawn once into a screen DC and never again. Ten seconds later the tour still
    // waits on step 4 with the wheel highlighted.
    SCOPED_TRACE("the wheel's box drawn once and never again (power saving)");
    tourRig rig;
    rig.hub = true;
    tourStart(false);
    tourGo(4);
    rig.tick(1000ms);
    HDC dc = GetDC(nullptr);
    tourWheelBox(dc, 100, 200, 400, 420);
    ReleaseDC(nullptr, dc);
    for (int i = 0; i < 10; i++) rig.tick(1000ms);
    EXPECT_EQ(tourStep(), 4);
    EXPECT_EQ(tourHighlight(), "wheel");
  }
  {
    // The wheel state goes from 1 to 3 across two ticks, and the tour counts from the tick that
    // saw 3. After 3.4 s the tour is still on step 4, and after 3.6 s it is on step 5.
    SCOPED_TRACE("a spin on step 4 moves on 3.5 s after its result");
    tourRig rig;
    rig.hub = true;
    tourStart(false);
    tourGo(4);
    rig.wheel = 1;
    rig.tick();
    rig.wheel = 3;
    rig.tick();
    rig.tick(3400ms);
    EXPECT_EQ(tourStep(), 4);
    rig.tick(200ms);
    EXPECT_EQ(tourStep(), 5);
  }
  {
    // hub stays false here. The mini tour's step 2 still waits five seconds, and the next Enter
    // ends the tour as "done".
    SCOPED_TRACE("the mini tour's hub step waits for its button");
    tourRig rig;
    tourStart(true);
    rig.key(VK_RETURN);
    EXPECT_EQ(tourStep(), 2);
    rig.tick(5000ms);
    EXPECT_EQ(tourStep(), 2);
    rig.key(VK_RETURN);
    EXPECT_FALSE(tourActive());
    EXPECT_EQ(getCfg().tourState, "done");
  }
}

TEST(Tour, TheMascotAwayEndsTheRunUnrecordedButTheBinDoesNot) {
  {
    SCOPED_TRACE("the mascot away: the run ends unrecorded");
    tourRig rig;
    tourStart(false);
    // Away: the run ends, the card hides, and tourState stays empty, so the tour can start again
    // later.
    rig.away = true;
    rig.tick();
    EXPECT_FALSE(tourActive());
    EXPECT_FALSE(IsWindowVisible(tourWnd));
    EXPECT_EQ(getCfg().tourState, "");
  }
  // The program's own answer to "is the mascot away", with the rest of the rig kept.
  tourRig rig;
  std::function<bool()> realAway;
  {
    // resetTourServices overwrites every service. So the rig's fakes are copied first, the
    // program's own mascotAway is taken from the reset table, and the copy is put back with only
    // that member replaced.
    tourEnv kept = tourServices();
    resetTourServices();
    realAway = tourServices().mascotAway;
    tourServices() = kept;
    tourServices().mascotAway = realAway;
  }
  // The global mascot record is saved here and restored at the end, since the test writes binGag
  // and awayAt.
  mascotRecord before = mascot;
  tourStart(false);
  mascot.binGag = binGagPhase::inside;
  rig.tick();
  // About 3.25 s in the bin still leaves the tour running on step 1.
  rig.tick(3000ms);
  EXPECT_TRUE(tourActive()) << "the mascot sits in the bin for a moment only";
  EXPECT_EQ(tourStep(), 1);
  mascot.binGag = binGagPhase::none;
  mascot.awayAt = "mate";
  rig.tick();
  EXPECT_FALSE(tourActive()) << "on a team mate's screen it is away";
  mascot = before;
}

TEST(Tour, CardTakesTheKeyboardOnlyWhenNothingElseNeedsIt) {
  tourRig rig;
  // A visible popup made foreground first, so the check sees whether the card takes the foreground
  // from it.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(other);
  rig.focusOK = false;  // a permission request is held, or the menu is open
  tourStart(false);
  // Two ticks with focus refused: the card shows but stays behind the popup. The first tick after
  // focusOK turns true brings it to the foreground.
  rig.tick();
  rig.tick();
  EXPECT_TRUE(IsWindowVisible(tourWnd));
  EXPECT_NE(GetForegroundWindow(), tourWnd);
  rig.focusOK = true;
  rig.tick();
  EXPECT_EQ(GetForegroundWindow(), tourWnd);
  DestroyWindow(other);
}

// The stored state is a finished mini tour. The General page's button still starts the full tour
// of five steps, at step 1.
TEST(Tour, GeneralPageReplaysTheFullTour) {
  setkit::PageRig page("general");
  tourRig rig;
  updateCfg([](Config* c) {
    c->tourKind = "mini";
    c->tourState = "done";
  });
  page.click("Willkommens-Tour erneut zeigen");
  EXPECT_TRUE(tourActive());
  EXPECT_EQ(tourStep(), 1);
  EXPECT_EQ(tourSteps(), 5);
}

}  // namespace
