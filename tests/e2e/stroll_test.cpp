// The real program under Wine: a session's "Stop" sends the mascot out of the panel for a
// stroll; screenshots at the start, on the way and after its return are kept in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/hookclient.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(Stroll, StopEventSendsTheMascotOutAndHome) {
  OrviskProcess p;
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  DWORD child = p.childPid();
  ASSERT_TRUE(waitFor([&] {
    for (HWND h : windowsOf(child, "OrviskWnd"))
      if (IsWindowVisible(h)) return true;
    return false;
  }, 60s)) << "the panel never showed; log:\n" << p.log();
  HWND walker = nullptr;
  ASSERT_TRUE(waitFor([&] {
    auto w = windowsOf(child, "OrviskWalker");
    if (!w.empty()) walker = w.front();
    return walker != nullptr;
  }, 30s)) << "no walker window";
  EXPECT_FALSE(IsWindowVisible(walker));

  ASSERT_TRUE(waitFor([&] {
    return postHook(p.port, {{"session_id", "e2e-walk"}, {"cwd", "C:\\work\\shop"},
                             {"hook_event_name", "UserPromptSubmit"}, {"prompt", "Los"}}) == 200;
  }, 30s)) << p.log();
  EXPECT_EQ(postHook(p.port, {{"session_id", "e2e-walk"}, {"cwd", "C:\\work\\shop"}, {"hook_event_name", "Stop"}}),
            200);

  ASSERT_TRUE(waitFor([&] { return IsWindowVisible(walker) != FALSE; }, 30s))
      << "the stroll never started; log:\n" << p.log();
  RECT first = rectOf(walker);
  EXPECT_TRUE(pngio::saveScreen(buildPath("stroll_e2e_1_start.png")));

  // on the way: somewhere else than where it set out
  bool moved = waitFor([&] {
    RECT r = rectOf(walker);
    return IsWindowVisible(walker) && (std::abs(r.left - first.left) > 30 || std::abs(r.top - first.top) > 30);
  }, 60s);
  EXPECT_TRUE(moved) << "the walker stayed at " << first.left << "," << first.top;
  EXPECT_TRUE(pngio::saveScreen(buildPath("stroll_e2e_2_away.png")));

  // home again: the walker window is hidden
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(walker); }, 240s)) << "the stroll never ended";
  EXPECT_TRUE(pngio::saveScreen(buildPath("stroll_e2e_3_home.png")));

  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
