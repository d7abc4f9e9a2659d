// The onboarding tour in the real program: a fresh profile gets the card beside the mascot at the
// first quiet moment, as a layered topmost tool window; its keys take it through the steps and Esc
// on the last one skips it, which config.json keeps. The screen is kept as "tour_e2e.png".
#include <gtest/gtest.h>

#include <windows.h>

#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

TEST(Tour, FreshProfileGetsTheCardAndEscOnTheLastStepSkipsIt) {
  OrviskProcess p;
  // Signed in, so the last step has the single "Fertig" button; without the game the full tour
  // shows steps 1, 2 and 5. Nothing else talks or walks.
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                ",\n  \"gameOff\": true,\n  \"acctSessionProtected\": \"sealed\",\n  \"randomEvents\": false,\n"
                "  \"seasonMode\": \"off\",\n  \"greetings\": false,\n  \"opacity\": 255\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitPanel(), nullptr) << p.log();

  // The user is at the computer: the mouse moves now and then until the quiet moment comes.
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  POINT rest{screen.right / 2, screen.bottom / 2};
  HWND card = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        mouseAt(rest);
        rest.x ^= 1;
        card = visibleWindowOf(p.childPid(), "OrviskTourCard");
        if (!card) pause(200ms);
        return card != nullptr;
      },
      90s))
      << p.log();
  LONG_PTR ex = GetWindowLongPtrW(card, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  wchar_t title[64] = {};
  GetWindowTextW(card, title, 64);
  EXPECT_STREQ(title, L"Pemmi – Willkommen");
  EXPECT_NE(p.log().find("tour: step 1 of 5"), std::string::npos) << p.log();

  // The card stands beside the panel's mascot, inside the screen.
  RECT r = rectOf(card);
  EXPECT_GE(r.left, screen.left);
  EXPECT_LE(r.right, screen.right);
  EXPECT_GT(r.bottom - r.top, 100);
  // The panel puts itself back on top once a second when it lost its place: the card, which may
  // overlap it, must still be in front after that.
  pause(1500ms);
  POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EXPECT_EQ(WindowFromPoint(mid), card) << "the card is covered";
  std::string shot = buildPath("tour_e2e.png");
  EXPECT_TRUE(pngio::saveScreen(shot)) << shot;

  // The card takes the keyboard, so Enter and Esc reach it.
  auto keyToCard = [&](WORD vk, const std::string& logged) {
    EXPECT_TRUE(waitFor([&] { return GetForegroundWindow() == card; }, 10s)) << "not in front before " << logged;
    pressKeys({vk});
    return waitFor([&] { return p.log().find(logged) != std::string::npos; }, 10s);
  };
  ASSERT_TRUE(keyToCard(VK_RETURN, "tour: step 2 of 5")) << p.log();
  ASSERT_TRUE(keyToCard(VK_RETURN, "tour: step 5 of 5")) << p.log();
  ASSERT_TRUE(keyToCard(VK_ESCAPE, "tour: skipped")) << p.log();

  std::string cfgPath = p.configDir() + "\\config.json";
  EXPECT_TRUE(waitFor([&] { return readFile(cfgPath).find("\"tourState\": \"skipped\"") != std::string::npos; }, 10s))
      << readFile(cfgPath);
  EXPECT_NE(readFile(cfgPath).find("\"tourKind\": \"full\""), std::string::npos) << readFile(cfgPath);
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(card); }, 5s));
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}

}  // namespace
