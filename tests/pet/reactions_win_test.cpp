// Nod, startle and thanks by how much the mascot talks: "quiet" keeps them silent (the thanks
// still sends its hearts), "chatty" makes every nod speak.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/clock.h"
#include "base/config.h"
#include "bridge/state.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "support/canvas.h"
#include "support/heldclock.h"
#include "support/support.h"

namespace {

using namespace std::chrono_literals;

struct Talk : ::testing::Test {
  void use(const std::string& talk) {
    Config c = defaultConfig();
    c.talk = talk;
    std::lock_guard lk(cfgMu);
    cfg = c;
  }
  void silence() {
    speech.text.clear();
    speech.until = {};
  }
  void SetUp() override {
    silence();
    clearHearts();
  }
  void TearDown() override {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
};

TEST_F(Talk, QuietReactionsSaveTheirBreath) {
  use("quiet");
  for (auto react : {nod, startle, thanks}) {
    silence();
    react();
    EXPECT_EQ(speech.text, "");
  }
  EXPECT_TRUE(heartsAlive()) << "the thanks still sends hearts";
  EXPECT_TRUE(reactionsActive()) << "the nod and the startle still play";
}

TEST_F(Talk, ChattyNodsAlwaysSpeakButNeverOverALine) {
  use("chatty");
  for (int i = 0; i < 20; i++) {
    silence();
    nod();
    EXPECT_NE(speech.text, "") << i;
  }
  say("Etwas anderes", std::chrono::seconds(5));
  nod();
  EXPECT_EQ(speech.text, "Etwas anderes");
}

TEST_F(Talk, SwitchedOffReactionsDoNothing) {
  Config c = defaultConfig();
  c.animNod = false;
  c.powerSave = true;
  {
    std::lock_guard lk(cfgMu);
    cfg = c;
  }
  nod();
  startle();
  EXPECT_EQ(speech.text, "");
}

// A cookie is eaten, counted and not offered again for three seconds.
TEST_F(Talk, FeedingCountsAndTakesTheCookieAway) {
  testsupport::TempAppData app(true);
  use("normal");
  ASSERT_TRUE(cookieAvailable());
  feed();
  EXPECT_FALSE(cookieAvailable());
  EXPECT_NE(speech.text, "");
  EXPECT_TRUE(particlesAlive()) << "crumbs fall";
  Config c = getCfg();
  EXPECT_EQ(std::tie(c.statFed, c.weekFed, c.totalFed), std::make_tuple(int64_t(1), int64_t(1), int64_t(1)));
  EXPECT_TRUE(testsupport::waitFor([] { return cookieAvailable(); }, std::chrono::seconds(10)));
}

// Each slot greets once a day: a second check stays quiet, the lunch slot still greets after the
// morning, and "quiet" greets not at all.
TEST_F(Talk, GreetingsOncePerSlotAndDay) {
  testsupport::TempAppData app(true);
  Time now = testsupport::wallAt(2026, 12, 14, 9, 0);
  setWallClock([&now] { return now; });
  use("normal");
  const struct {
    Time at;
    const char* said;
    const char* key;
  } steps[] = {
      {testsupport::wallAt(2026, 12, 14, 9, 0), "Guten Morgen! Schön, dass du da bist.", "2026-12-14m"},
      {testsupport::wallAt(2026, 12, 14, 10, 30), "", "2026-12-14m"},
      {testsupport::wallAt(2026, 12, 14, 11, 0), "", "2026-12-14m"},
      {testsupport::wallAt(2026, 12, 14, 12, 30), "Mahlzeit!", "2026-12-14l"},
      {testsupport::wallAt(2026, 12, 18, 17, 0), "Freitag! Wochenende in Sicht!", "2026-12-18f"},
  };
  for (const auto& s : steps) {
    now = s.at;
    silence();
    greetings();
    EXPECT_EQ(speech.text, s.said) << s.key;
    EXPECT_EQ(getCfg().lastGreet, s.key);
  }
  use("quiet");
  now = testsupport::wallAt(2026, 12, 19, 9, 0);
  silence();
  greetings();
  EXPECT_EQ(speech.text, "");
  setWallClock(nullptr);
}

// Crumbs grow with the screen scale like the mascot they fall from: at 200 % each is a 4 px
// square, so every run of their colour across or down is at least 4 px long.
TEST_F(Talk, CrumbsFollowTheScreenScale) {
  testsupport::heldClock clock(steadyTime{} + 1000h);  // older particles are long gone
  double keepScale = dpiScale;
  RECT keepRect = mascotRect;
  dpiScale = 2;
  mascotRect = RECT{100, 100, 190, 172};
  crumbs();
  testsupport::Canvas canvas(300, 300);
  canvas.clear(0);
  drawParticles(canvas.dc);
  const COLORREF crumb = 0x569CD6;
  int shortest = 1000, pixels = 0;
  auto runs = [&](auto at, int lines) {
    for (int i = 0; i < lines; i++) {
      int run = 0;
      for (int j = 0; j <= 300; j++) {
        if (j < 300 && at(i, j) == crumb) {
          run++, pixels++;
        } else if (run) {
          shortest = std::min(shortest, run);
          run = 0;
        }
      }
    }
  };
  runs([&](int y, int x) { return canvas.at(x, y); }, 300);
  runs([&](int x, int y) { return canvas.at(x, y); }, 300);
  dpiScale = keepScale;
  mascotRect = keepRect;
  ASSERT_GT(pixels, 0) << "the crumbs are drawn";
  EXPECT_GE(shortest, 4);
}

// The panel mascot's eyes look where the cursor was when the message being handled came (a
// tick, a frame), to either side and not at all with the setting off.
TEST_F(Talk, EyesFollowTheCursorOfTheHandledMessage) {
  use("normal");
  RECT keepRect = mascotRect;
  int keepX = panelState.x, keepY = panelState.y;
  panelState.x = 400, panelState.y = 300;
  mascotRect = RECT{20, 20, 65, 56};  // centre 442, 338 on the screen
  auto lookWith = [](int x, int y) {
    SetCursorPos(x, y);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 7, 0, 0);
    MSG m;
    GetMessageW(&m, nullptr, WM_USER + 7, WM_USER + 7);
    return mascotFx();
  };
  static const struct {
    int x, y, lookX, lookY;
  } cases[] = {{100, 338, -1, 0}, {800, 338, 1, 0}, {442, 100, 0, -1}, {442, 338, 0, 0}};
  for (const auto& c : cases) {
    petFX fx = lookWith(c.x, c.y);
    EXPECT_EQ(fx.lookX, c.lookX) << c.x << "," << c.y;
    EXPECT_EQ(fx.lookY, c.lookY) << c.x << "," << c.y;
  }
  {
    std::lock_guard lk(cfgMu);
    cfg.animEyes = false;
  }
  EXPECT_EQ(lookWith(100, 338).lookX, 0) << "the eyes stay put with the setting off";
  mascotRect = keepRect;
  panelState.x = keepX, panelState.y = keepY;
}

}  // namespace
