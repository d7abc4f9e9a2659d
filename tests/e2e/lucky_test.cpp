// The lucky charm in the real program: it flies at the time its schedule plans (brought forward
// by the test setting), and a click with the real mouse catches it at the fake game service.
#include <gtest/gtest.h>

#include <windows.h>

#include "fakes/fakeplay.h"
#include "support/input.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;
using fakes::FakeReply;

namespace {

TEST(LuckyCharm, FliesAtItsPlannedTimeAndARealClickCatchesIt) {
  fakes::FakePlay svc;
  const char* catalog = R"({"game":true,"items":[],"events":{"perDay":1,"kinds":["clover"]}})";
  svc.setCatalog(FakeReply::json(200, catalog));
  svc.setState({{"level", 2}, {"coins", 40}, {"events", {{"caught", 0}, {"max", 5}}}});
  svc.queue("event-catch", FakeReply::json(200, R"({"coins":7,"caught":1,"max":5})"));

  OrviskProcess p;
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  p.env["ORVISK_LUCKY_EVERY"] = "2";
  writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                                                 ",\n  \"playState\": {\"level\": 2, \"events\": {\"caught\": 0, "
                                                 "\"max\": 5}}\n}\n");
  writeFile(p.configDir() + "\\catalog.json", catalog);
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitPanel(), nullptr);

  // The user is at the computer (the charm waits while nobody is), so the mouse moves now and then.
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  POINT rest{screen.right / 2, screen.bottom - 5};
  HWND charm = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        mouseAt(rest);
        rest.x ^= 1;
        for (HWND w : windowsOf(p.childPid(), "OrviskLucky"))
          if (IsWindowVisible(w)) charm = w;
        if (!charm) pause(200ms);
        return charm != nullptr;
      },
      90s))
      << p.log();

  // Clicked where it is, until the catch reaches the service (the flight takes 9 to 12 s).
  bool caught = waitFor(
      [&] {
        if (!svc.calls("event-catch").empty()) return true;
        RECT r = rectOf(charm);
        if (IsWindowVisible(charm) && r.left >= screen.left && r.right <= screen.right)
          mouseAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
        pause(100ms);
        return !svc.calls("event-catch").empty();
      },
      30s);
  ASSERT_TRUE(caught) << p.log();
  EXPECT_EQ(svc.calls("event-catch")[0].body["kind"], "clover");
  // After its burst the charm is gone.
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(charm); }, 20s));
  EXPECT_EQ(svc.calls("event-catch").size(), 1u);
}

}  // namespace
