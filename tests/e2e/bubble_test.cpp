// The real program under Wine in pet mode: a poke on the free pet, or a session asking for
// permission, shows a line in the speech bubble above it, which goes again after the line's time.
// The screenshots are kept in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>

#include "support/hookclient.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Pixels of the rectangle that are not the empty (black) desktop.
size_t drawnPixels(const RECT& r) {
  size_t n = 0;
  for (uint32_t c : pngio::grabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top)) n += c != 0;
  return n;
}

// Pet mode with nothing said on its own: no greeting, no idle chatter, today's surprise taken.
std::string quietPetConfig(int port) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &t);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
  return std::string("{\n  \"hooksAsked\": true,\n  \"petMode\": true,\n  \"petStay\": true,\n") +
         "  \"greetings\": false,\n  \"animIdle\": false,\n  \"surpriseDate\": \"" + today + "\",\n" +
         "  \"port\": " + std::to_string(port) + "\n}\n";
}

// The real program in pet mode with its free pet on screen.
struct SpeechBubble : ::testing::Test {
  OrviskProcess p;
  DWORD child = 0;
  HWND walker = nullptr;
  bool quitSent = false;

  void start() {
    writeFile(p.configDir() + "\\config.json", quietPetConfig(p.port));
    p.env["ORVISK_PET_PLACE"] = "700,420";
    ASSERT_TRUE(p.start());
    ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
    child = p.childPid();
    ASSERT_TRUE(waitFor([&] { return (walker = visibleWindowOf(child, "OrviskWalker")) != nullptr; }, 60s))
        << "the free pet never showed; log:\n" << p.log();
  }
  // Waits for the bubble above the pet with a drawn line in it, and keeps a screenshot.
  HWND waitBubble(const std::string& shot) {
    HWND bubble = nullptr;
    EXPECT_TRUE(waitFor([&] { return (bubble = visibleWindowOf(child, "OrviskBubble")) != nullptr; }, 30s))
        << "no bubble; log:\n" << p.log();
    if (!bubble) return nullptr;
    RECT b = rectOf(bubble), w = rectOf(walker);
    EXPECT_LT(b.top, w.top) << "the bubble is above the pet";
    EXPECT_TRUE(waitFor([&] { return drawnPixels(rectOf(bubble)) > size_t(b.right - b.left) * 10; }, 10s))
        << "the bubble shows no line";
    EXPECT_TRUE(pngio::saveScreen(buildPath(shot)));
    return bubble;
  }
  void TearDown() override {
    EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
    if (!quitSent) p.quit();
    p.waitExit(30s);
  }
};

}  // namespace

TEST_F(SpeechBubble, APokeOnTheFreePetShowsItsLineAndItGoes) {
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(visibleWindowOf(child, "OrviskBubble"), nullptr) << "nothing said yet";
  PostMessageW(walker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
  PostMessageW(walker, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
  HWND bubble = waitBubble("bubble_e2e_poke.png");
  ASSERT_NE(bubble, nullptr);
  // a poke line lasts 2.5 s
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(bubble); }, 20s)) << "the bubble never went";
}

// A session that asks for permission makes the free pet say so: the hook event reaches the running
// program, and the bubble with its line shows above the pet.
TEST_F(SpeechBubble, APermissionRequestMakesThePetSayItsLine) {
  ASSERT_NO_FATAL_FAILURE(start());
  rawConn held(p.port);
  ASSERT_TRUE(held.send(httpRequest("POST", "/orvisk/hook",
                                    R"({"session_id":"e2e-ask","hook_event_name":"PermissionRequest",)"
                                    R"("cwd":"C:\\work\\shop","tool_name":"Bash","tool_input":{"command":"ls"}})",
                                    {}, p.port)));
  EXPECT_NE(waitBubble("bubble_e2e_permission.png"), nullptr);
  quitSent = p.quit();
  EXPECT_TRUE(held.read(60s).has_value()) << "the held request is answered when the program ends";
}
