// The real program under Wine: hook events reach the panel, which grows and shows them; a
// screenshot of the screen is kept in the build folder as "overlay_e2e.png".
#include <gtest/gtest.h>

#include <windows.h>

#include "support/hookclient.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(Overlay, PostedEventsShowInThePanel) {
  OrviskProcess p;
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  DWORD child = p.childPid();
  HWND panel = nullptr;
  ASSERT_TRUE(waitFor([&] {
    auto w = windowsOf(child, "OrviskWnd");
    for (HWND h : w)
      if (IsWindowVisible(h)) panel = h;
    return panel != nullptr;
  }, 60s)) << "the panel never showed; log:\n" << p.log();
  RECT before = rectOf(panel);
  EXPECT_GT(before.right - before.left, 100);
  EXPECT_GT(before.bottom - before.top, 30);

  const char* cwd = "C:\\work\\shop";
  ASSERT_TRUE(waitFor([&] {
    return postHook(p.port, {{"session_id", "e2e-one"}, {"cwd", cwd}, {"hook_event_name", "UserPromptSubmit"},
                         {"prompt", "Baue den Warenkorb um"}}) == 200;
  }, 30s)) << "the hook server did not answer; log:\n" << p.log();
  EXPECT_EQ(postHook(p.port, {{"session_id", "e2e-one"}, {"cwd", cwd}, {"hook_event_name", "PreToolUse"},
                          {"tool_name", "Bash"}, {"tool_input", {{"command", "npm test"}}}, {"tool_use_id", "t1"}}),
            200);
  EXPECT_EQ(postHook(p.port, {{"session_id", "e2e-two"}, {"cwd", "C:\\work\\api"}, {"hook_event_name", "Stop"}}), 200);

  // Two session cards make the panel taller than the empty one.
  EXPECT_TRUE(waitFor([&] { return rectOf(panel).bottom - rectOf(panel).top > before.bottom - before.top + 40; }, 20s))
      << "panel height stayed " << (rectOf(panel).bottom - rectOf(panel).top);
  RECT after = rectOf(panel);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the width follows the setting, not the content";
  // The grown part is painted with the panel's background, not left black.
  EXPECT_TRUE(waitFor([&] {
    RECT r = rectOf(panel);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, r.left + 6, r.bottom - 12);
    ReleaseDC(nullptr, screen);
    return c != CLR_INVALID && c != 0;
  }, 20s)) << "the panel's new rows were never painted";

  std::string shot = buildPath("overlay_e2e.png");
  EXPECT_TRUE(pngio::saveScreen(shot)) << shot;
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
