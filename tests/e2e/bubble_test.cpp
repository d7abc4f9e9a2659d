// The real program under Wine in pet mode: a poke on the free pet shows its line in the speech
// bubble above it, which goes again after the line's time. The screenshot is kept in the build
// folder.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

HWND visibleOf(DWORD pid, const char* cls) {
  for (HWND h : windowsOf(pid, cls))
    if (IsWindowVisible(h)) return h;
  return nullptr;
}

// Pixels of the rectangle that are not the empty (black) desktop.
size_t drawnPixels(const RECT& r) {
  size_t n = 0;
  for (uint32_t c : pngio::grabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top)) n += c != 0;
  return n;
}

}  // namespace

TEST(SpeechBubble, APokeOnTheFreePetShowsItsLineAndItGoes) {
  OrviskProcess p;
  writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"petMode\": true,\n  \"petStay\": true,\n"
                                             "  \"port\": " + std::to_string(p.port) + "\n}\n");
  p.env["ORVISK_PET_PLACE"] = "700,420";
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  DWORD child = p.childPid();
  HWND walker = nullptr;
  ASSERT_TRUE(waitFor([&] { return (walker = visibleOf(child, "OrviskWalker")) != nullptr; }, 60s))
      << "the free pet never showed; log:\n" << p.log();
  EXPECT_EQ(visibleOf(child, "OrviskBubble"), nullptr) << "nothing said yet";

  PostMessageW(walker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
  PostMessageW(walker, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
  HWND bubble = nullptr;
  ASSERT_TRUE(waitFor([&] { return (bubble = visibleOf(child, "OrviskBubble")) != nullptr; }, 20s))
      << "the poke showed no bubble; log:\n" << p.log();
  RECT b = rectOf(bubble), w = rectOf(walker);
  EXPECT_LT(b.top, w.top) << "the bubble is above the pet";
  EXPECT_TRUE(waitFor([&] { return drawnPixels(rectOf(bubble)) > size_t(b.right - b.left) * 10; }, 10s))
      << "the bubble shows no line";
  EXPECT_TRUE(pngio::saveScreen(buildPath("bubble_e2e_poke.png")));
  // a poke line lasts 2.5 s
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(bubble); }, 20s)) << "the bubble never went";

  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
