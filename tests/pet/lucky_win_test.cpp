// The lucky charm on real windows under Wine, against the fake game service: the day's plan
// brings the charm at its planned time, a real click catches it, and every kind of answer shows
// its text without losing what the service granted.
#include "pet/lucky.h"

#include <atomic>

#include "base/jsonin.h"
#include "app/msgwin.h"
#include "play/funapi.h"
#include "support/playenv.h"
#include "mascot/popup.h"
#include "overlay/menu.h"
#include "kit/paint.h"
#include "pet/petbubble.h"
#include "pet/ufofly.h"
#include "support/canvas.h"
#include "support/golden.h"
#include "support/pngio.h"
#include "support/input.h"
#include "support/wintest.h"

using nlohmann::json;
using fakes::FakeReply;
using namespace std::chrono_literals;

namespace {

// The steady clock of these tests only moves forward, also from one test to the next: the charm
// window and its schedule live as long as the process.
std::atomic<int64_t> steadyMsNow{int64_t(1000) * 3600 * 1000};
steadyTime fakeSteady() { return steadyTime{} + std::chrono::milliseconds(steadyMsNow.load()); }

// Tells Windows the user is at the computer (the schedule waits while the user is away).
void nudgeMouse() {
  POINT p{};
  GetCursorPos(&p);
  testsupport::mouseAt(p);
}

struct LuckyWin : PlayEnv {
  void SetUp() override {
    PlayEnv::SetUp();
    setSteadyClock(fakeSteady);
    if (!fontNormal) makeFonts();
    if (!luckyWnd) createLuckyWindow();
    ASSERT_NE(luckyWnd, nullptr);
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson(json{{"level", 2}, {"coins", 50}, {"events", {{"caught", 0}, {"max", 5}}}});
    }
    ASSERT_TRUE(setCatalog(R"({"game":true,"items":[],"events":{"perDay":2,"kinds":["clover"]}})"));
    speech.until = {};
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("event-catch"); }));
    runGUIQueue();
    finishFlight();
    setSteadyClock(nullptr);
    PlayEnv::TearDown();
  }
  static void advanceSteady(std::chrono::milliseconds d) { steadyMsNow += d.count(); }
  // Lets a running flight end (its burst, or its escape).
  static void finishFlight() {
    advanceSteady(13s);
    updateLucky();
  }
  // A charm in flight, clicked where it is: true once the catch reached the service.
  bool clickIt() {
    for (int i = 0; i < 200 && !funIsBusy("event-catch") && svc.calls("event-catch").empty(); i++) {
      advanceSteady(33ms);
      updateLucky();
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      RECT r = testsupport::rectOf(luckyWnd);
      if (IsWindowVisible(luckyWnd) && r.left >= 0 &&
          r.right <= GetSystemMetrics(SM_CXSCREEN)) {
        testsupport::mouseAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
                             MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
        // The click reaches the window's queue; wait for it with a bound, then dispatch.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      }
    }
    testsupport::waitFor([] { return !funIsBusy("event-catch"); });
    return !svc.calls("event-catch").empty();
  }
};

TEST_F(LuckyWin, TheCharmComesAtItsPlannedTimeAndARealClickCatchesIt) {
  finishFlight();
  // Whatever an earlier test left planned: the charm comes exactly when the schedule said (no
  // flight runs, so the clock may go back to just before it).
  steadyMsNow = steadyMs(luckyNextAt()) - 1000;
  nudgeMouse();
  luckySchedule();
  EXPECT_FALSE(luckyFlying());
  EXPECT_FALSE(IsWindowVisible(luckyWnd));
  steadyMsNow = steadyMs(luckyNextAt());
  nudgeMouse();
  luckySchedule();
  ASSERT_TRUE(luckyFlying());
  EXPECT_TRUE(IsWindowVisible(luckyWnd));
  Config c = getCfg();
  EXPECT_EQ(c.luckyDay, localDay(wallNow()));
  EXPECT_GE(c.luckyPlan, 1);
  EXPECT_LE(c.luckyPlan, 2);  // perDay 2
  EXPECT_EQ(c.luckyShown, 1);
  // The next look is 25 to 119 minutes away.
  auto next = std::chrono::duration_cast<std::chrono::minutes>(luckyNextAt() - fakeSteady());
  EXPECT_GE(next.count(), 25);
  EXPECT_LE(next.count(), 119);

  svc.queue("event-catch", FakeReply::json(200, R"({"coins":7,"caught":1,"max":5})"));
  ASSERT_TRUE(clickIt());
  EXPECT_EQ(svc.calls("event-catch")[0].body["kind"], "clover");
  ASSERT_TRUE(testsupport::waitFor([] {
    runGUIQueue();
    return !funIsBusy("event-catch");
  }));
  runGUIQueue();
  EXPECT_EQ(speech.text, "Gefangen! +7 🪙");
  // The burst, then the window goes and nothing keeps the animation running.
  EXPECT_TRUE(luckyFlying());
  advanceSteady(1300ms);
  updateLucky();
  EXPECT_FALSE(luckyFlying());
  EXPECT_FALSE(IsWindowVisible(luckyWnd));
}

TEST_F(LuckyWin, ThePlanTheCapAndPostponement) {
  finishFlight();
  const struct {
    const char* why;
    std::function<void()> arrange;
    int minMinutes, maxMinutes;  // of the next look
    bool flies;
  } cases[] = {
      {"today's plan is used up", [] { updateCfg([](Config* x) { x->luckyDay = localDay(wallNow()), x->luckyPlan = 2, x->luckyShown = 2; }); },
       30, 30, false},
      {"today's catches reached the cap",
       [] {
         updateCfg([](Config* x) {
           x->luckyDay = localDay(wallNow()), x->luckyPlan = 4, x->luckyShown = 0;
           x->playState = rawJson(json{{"level", 2}, {"events", {{"caught", 5}, {"max", 5}}}});
         });
       },
       30, 30, false},
      {"no charm kinds in the catalogue",
       [] { setCatalog(R"({"game":true,"items":[],"events":{"perDay":2,"kinds":[]}})"); }, 5, 5, false},
      {"random events off", [] { updateCfg([](Config* x) { x->randomEvents = false; }); }, 5, 5, false},
      {"the menu is open: postponed, not dropped",
       [] {
         updateCfg([](Config* x) { x->luckyDay = localDay(wallNow()), x->luckyPlan = 4, x->luckyShown = 0; });
         menuState.open = true;
       },
       2, 5, false},
  };
  for (auto& tc : cases) {
    SetUp();
    tc.arrange();
    steadyMsNow = std::max(steadyMsNow.load(), steadyMs(luckyNextAt()));
    nudgeMouse();
    luckySchedule();
    menuState.open = false;
    EXPECT_EQ(luckyFlying(), tc.flies) << tc.why;
    auto next = std::chrono::duration_cast<std::chrono::minutes>(luckyNextAt() - fakeSteady()).count();
    EXPECT_GE(next, tc.minMinutes) << tc.why;
    EXPECT_LE(next, tc.maxMinutes) << tc.why;
    EXPECT_EQ(getCfg().luckyShown, std::string(tc.why).find("used up") != std::string::npos ? 2 : 0) << tc.why;
  }
}

TEST_F(LuckyWin, EveryAnswerToACatch) {
  const struct {
    const char* why;
    FakeReply reply;
    bool offline;
    std::string said;
    int64_t coinsAfter;  // of the stored play state
  } cases[] = {
      {"coins, with the state that holds them",
       FakeReply::json(200, R"({"coins":7,"caught":1,"max":5,"state":{"level":2,"coins":57}})"), false,
       "Gefangen! +7 🪙", 57},
      {"golden", FakeReply::json(200, R"({"gold":true,"coins":40,"state":{"level":2,"coins":90}})"), false,
       "Ein goldener Glücksbringer! ✨ +40 🪙", 90},
      {"capped", FakeReply::json(200, R"({"capped":true,"caught":5,"max":5})"), false,
       "Gefangen! (für heute genug Münzen)", 50},
      {"an answer that is no JSON", FakeReply::json(200, "<html>"), false, "Gefangen!", 50},
      {"the service's error", FakeReply::json(400, R"({"error":"Heute schon gefangen"})"), false,
       "Heute schon gefangen", 50},
      {"an error without text", FakeReply::json(500, "{}"), false, "Das hat nicht geklappt (500)", 50},
      {"no answer at all", FakeReply::json(200, "{}"), true, "Keine Verbindung – bitte später nochmal.", 50},
  };
  for (auto& tc : cases) {
    SetUp();  // a fresh service and play state for each answer
    if (tc.offline)
      goOffline();
    else
      svc.queue("event-catch", tc.reply);
    size_t callsBefore = svc.calls("event-catch").size();
    startLucky("star");
    ASSERT_TRUE(luckyFlying()) << tc.why;
    catchLucky();
    catchLucky();  // a second click during the burst does nothing
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("event-catch"); })) << tc.why;
    runGUIQueue();
    EXPECT_EQ(speech.text, tc.said) << tc.why;
    EXPECT_EQ(jsonInt(*getCfg().playState, "coins"), tc.coinsAfter) << tc.why;
    EXPECT_EQ(svc.calls("event-catch").size() - callsBefore, tc.offline ? 0u : 1u) << tc.why;
    finishFlight();
    EXPECT_FALSE(luckyFlying()) << tc.why;
  }
}

// Without its window no charm flies, so nothing keeps the animation running for it.
TEST_F(LuckyWin, NoWindowNoFlight) {
  finishFlight();
  HWND kept = luckyWnd;
  luckyWnd = nullptr;
  startLucky("clover");
  EXPECT_FALSE(luckyFlying());
  steadyMsNow = steadyMs(luckyNextAt()) + 1;
  luckySchedule();
  EXPECT_FALSE(luckyFlying());
  luckyWnd = kept;
  EXPECT_FALSE(IsWindowVisible(luckyWnd));
}

// A contact sheet of the flying visitors: the clover, the star, the butterfly with open and
// closed wings, the burst of a catch (three times larger), and the saucer with its radio line
// (tests/golden/pet/visitors.png; ORVISK_UPDATE_GOLDEN=1 rewrites it).
TEST_F(LuckyWin, SheetOfTheVisitors) {
  if (!ufoWnd) createUFOWindow();
  ASSERT_NE(ufoWnd, nullptr);
  finishFlight();
  steadyMsNow = int64_t(3000) * 3600 * 1000;  // the same glint and wings every run
  const struct {
    const char* kind;
    std::chrono::milliseconds at;
    bool caught;
  } cells[] = {
      {"clover", 100ms, false},   {"star", 100ms, false},     {"butterfly", 150ms, false},
      {"butterfly", 50ms, false}, {"clover", 400ms, true},
  };
  RECT lr = testsupport::rectOf(luckyWnd);
  int s = lr.right - lr.left, zoom = 3, cell = s * zoom + 8;
  RECT ur = popupRect(ufoWnd);
  int uw = ur.right - ur.left, uh = ur.bottom - ur.top;
  testsupport::Canvas sheet(std::max(cell * int(std::size(cells)), uw), cell + uh);
  sheet.clear(RGB(0x30, 0x34, 0x40));
  for (size_t i = 0; i < std::size(cells); i++) {
    svc.queue("event-catch", FakeReply::json(200, "{}"));
    startLucky(cells[i].kind);
    if (cells[i].caught) {
      catchLucky();
      testsupport::waitFor([] { return !funIsBusy("event-catch"); });
      runGUIQueue();
    }
    advanceSteady(cells[i].at);
    testsupport::Canvas c(s, s);
    paintLucky(pixView{c.bits, s, s});
    for (int y = 0; y < s * zoom; y++)
      for (int x = 0; x < s * zoom; x++) {
        uint32_t px = c.bits[size_t(y / zoom) * s + x / zoom];
        if (c.at(x / zoom, y / zoom) != colorKey) sheet.bits[size_t(y + 4) * sheet.w + int(i) * cell + 4 + x] = px;
      }
    finishFlight();
  }
  ufoSay("Wuiii, schneller!");
  testsupport::Canvas u(uw, uh);
  u.clear(colorKey);
  paintFlyingUFO(u.dc, pixView{u.bits, uw, uh});
  GdiFlush();
  for (int y = 0; y < uh; y++)
    for (int x = 0; x < uw; x++)
      if (u.at(x, y) != colorKey) sheet.bits[size_t(cell + y) * sheet.w + x] = u.bits[size_t(y) * uw + x];
  pngio::write(testsupport::buildPath("pet_visitors.png"), sheet.w, sheet.h, sheet.rgba());
  golden::expectImage("pet/visitors.png", sheet.w, sheet.h, sheet.rgba());
}

TEST(Lucky, FullScreenWindows) {
  RECT mon{0, 0, 1920, 1080};
  const struct {
    const char* cls;
    RECT win;
    bool busy;
  } cases[] = {
      {"Chrome_WidgetWin_1", {0, 0, 1920, 1080}, true},
      {"Game", {-8, -8, 1928, 1088}, true},
      {"Chrome_WidgetWin_1", {0, 0, 1920, 1040}, false},  // a maximised window leaves the taskbar
      {"Progman", {0, 0, 1920, 1080}, false},             // the desktop
      {"WorkerW", {0, 0, 1920, 1080}, false},
      {"Shell_TrayWnd", {0, 0, 1920, 1080}, false},
  };
  for (auto& tc : cases) EXPECT_EQ(fullscreenWindow(tc.cls, tc.win, mon), tc.busy) << tc.cls;
}

}  // namespace
