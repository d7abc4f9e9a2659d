#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "base/config.h"
#include "win/guard.h"
#include "app/msgwin.h"
#include "win/win32.h"
#include "pet/interact.h"
#include "support/support.h"

using testsupport::waitFor;

namespace {

// A real "OrviskMsg" window on this thread, set as msgHwnd for one test.
struct MsgWindow {
  MsgWindow() {
    hInstance = GetModuleHandleW(nullptr);
    registerClass("OrviskMsg", msgWndProc);
    msgHwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"OrviskMsg", L"test", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              hInstance, nullptr);
  }
  ~MsgWindow() {
    DestroyWindow(msgHwnd);
    msgHwnd = nullptr;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
};

}  // namespace

TEST(GuiQueue, ThrowingClosureKeepsTheRest) {
  std::vector<int> ran;
  onGUI([&] { ran.push_back(1); });
  onGUI([&] {
    ran.push_back(2);
    throw std::runtime_error("closure failed");
  });
  onGUI([&] { ran.push_back(3); });
  runGUIQueue();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  runGUIQueue();  // the list is empty now: nothing runs twice
  EXPECT_EQ(ran.size(), 3u);
}

TEST(GuiQueue, ClosuresFromTasksRunInOrderOnTheGuiThread) {
  MsgWindow w;
  DWORD gui = GetCurrentThreadId();
  std::vector<int> order;
  std::atomic<bool> wrongThread{false};
  std::thread t([&] {
    for (int i = 0; i < 50; i++)
      onGUI([&, i] {
        if (GetCurrentThreadId() != gui) wrongThread = true;
        order.push_back(i);
      });
  });
  t.join();
  bool all = waitFor([&] {
    w.pump();
    return order.size() == 50;
  });
  size_t byMessages = order.size();
  // What did not run yet runs now, while the locals it uses still live: else the next test to
  // drain the queue would run it on a dead frame.
  runGUIQueue();
  ASSERT_TRUE(all) << byMessages << " of 50 ran through the window; window " << msgHwnd
                   << (IsWindow(msgHwnd) ? "" : " (none)") << ", queue status " << GetQueueStatus(QS_ALLINPUT);
  EXPECT_FALSE(wrongThread);
  for (int i = 0; i < 50; i++) EXPECT_EQ(order[i], i);
}

TEST(GuiQueue, ClosureQueuedInsideAClosureRunsLater) {
  std::vector<int> ran;
  onGUI([&] {
    ran.push_back(1);
    onGUI([&] { ran.push_back(2); });
  });
  runGUIQueue();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  runGUIQueue();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(MsgWindow, UnknownCodesAndMessagesAreHarmless) {
  MsgWindow w;
  static const int codes[] = {0, 6, 9, 12, 19, 23, 29, 33, 39, 53, 59, 62, 65, 69, 72, 100, -1};
  for (int c : codes) EXPECT_EQ(SendMessageW(msgHwnd, wmEvent, (WPARAM)c, 0), 0) << c;
  // Tray mouse messages other than button-up, a capture result, an unknown hotkey.
  EXPECT_EQ(SendMessageW(msgHwnd, wmTray, 1, WM_RBUTTONDOWN), 0);
  EXPECT_EQ(SendMessageW(msgHwnd, wmTray, 1, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(SendMessageW(msgHwnd, WM_HOTKEY, 999, 0), 0);
  EXPECT_TRUE(IsWindow(msgHwnd));
}

TEST(MsgWindow, KickAnimStartsTheTimerOnce) {
  MsgWindow w;
  animTimerState.on = false;
  animTimerState.interval = 0;
  kickAnim();
  EXPECT_TRUE(animTimerState.on);
  EXPECT_EQ(animTimerState.interval, 33);
  animTimerState.interval = 80;  // slowed by the animation tick: a kick speeds it up again
  kickAnim();
  EXPECT_EQ(animTimerState.interval, 33);
  KillTimer(msgHwnd, animTimer);
  animTimerState.on = false;
}

TEST(MsgWindow, EndSessionSavesTheConfiguration) {
  testsupport::TempAppData dir{true};
  MsgWindow w;
  // Saved whatever wParam says: a cancelled log-off saves too.
  for (WPARAM ending : {FALSE, TRUE}) {
    DeleteFileW(u16(configPath()).c_str());
    EXPECT_EQ(SendMessageW(msgHwnd, WM_ENDSESSION, ending, 0), 0);
    EXPECT_FALSE(testsupport::readFile(configPath()).empty()) << ending;
  }
}

TEST(OverlayWindow, FixedAnswers) {
  hInstance = GetModuleHandleW(nullptr);
  registerClass("OrviskWnd", ovWndProc);
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE, L"OrviskWnd", L"test", WS_POPUP, 0,
                           0, 50, 50, nullptr, nullptr, hInstance, nullptr);
  ASSERT_NE(w, nullptr);
  static const struct {
    UINT msg;
    LRESULT want;
  } cases[] = {
      {WM_ERASEBKGND, 1},
      {WM_MOUSEACTIVATE, MA_NOACTIVATE},
      {WM_RBUTTONDOWN, 0},
      {WM_LBUTTONUP, 0},
  };
  for (auto& c : cases) EXPECT_EQ(SendMessageW(w, c.msg, 0, 0), c.want) << c.msg;
  DestroyWindow(w);
}
