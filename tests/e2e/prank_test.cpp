// A team mate's black-screen prank reaching the running program through the fake team server: the
// black window covers the virtual screen with the mate's sleeping mascot ("prank_e2e.png"), a held
// permission request is still answered by the direct key meanwhile, and the window goes by itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "base/seal.h"
#include "base/text.h"
#include "fakes/faketeam.h"
#include "support/hookclient.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;
using nlohmann::json;

TEST(PrankE2E, AMatesPrankBlacksTheScreenAndTheDirectKeyStillAnswers) {
  fakes::FakeTeamServer fake;
  fake.team.setHoldMs(2000);
  json ana = fake.team.post({{"action", "create"}, {"teamName", "Crew"}, {"name", "Ana"}, {"look", json::object()}});
  std::string teamId = ana["teamId"], code = fake.team.teams()[0].code;
  json quirin = fake.team.post({{"action", "join"}, {"code", code}, {"name", "Quirin"}, {"look", json::object()}});
  std::string me = quirin["memberId"];
  auto sealed = dpapiProtect(quirin["token"].get<std::string>());
  ASSERT_TRUE(sealed);

  OrviskProcess p;
  p.env["ORVISK_TEAM_SERVER"] = fake.base();
  // The tour is done: started by itself, its card, hop and hearts would come up at a moment of their
  // own, maybe while the keys below are pressed (under Wine a window showing up under the pointer
  // resyncs the modifiers from the X server, which never saw them pressed).
  json config = {{"hooksAsked", true},         {"tourState", "done"},     {"port", p.port},
                 {"teamId", teamId},           {"teamMemberId", me},      {"teamName", "Crew"},
                 {"teamDisplayName", "Quirin"}, {"teamTokenProtected", base64(*sealed)}};
  ASSERT_TRUE(writeFile(p.configDir() + "\\config.json", config.dump(2)));
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  HWND panel = p.waitPanel();
  ASSERT_NE(panel, nullptr) << p.log();
  ASSERT_TRUE(waitFor([&] { return fake.team.count("sync") > 0; }, 120s)) << p.log();

  int before = heightOf(panel);
  rawConn held(p.port);
  ASSERT_TRUE(held.send(hookRequest(p.port, {{"session_id", "e2e-prank"},
                                             {"hook_event_name", "PermissionRequest"},
                                             {"cwd", "C:\\work\\shop"},
                                             {"tool_name", "Bash"},
                                             {"tool_input", {{"command", "npm test"}}}})));
  ASSERT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the request never showed";

  fake.team.inject(teamId, ana["memberId"], "prank", "blackscreen", me);
  HWND black = nullptr;
  ASSERT_TRUE(waitFor([&] { return (black = visibleWindowOf(p.childPid(), "OrviskPrank")) != nullptr; }, 120s))
      << p.log();
  auto seen = std::chrono::steady_clock::now();
  RECT r = rectOf(black);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));

  // The screen is black but for the sleeping mascot and the lines in the middle.
  ASSERT_TRUE(waitFor([&] {
    auto corner = pngio::grabScreen(r.left, r.top, 40, 40);
    auto middle = pngio::grabScreen((r.left + r.right) / 2 - 200, (r.top + r.bottom) / 2 - 150, 400, 300);
    size_t lit = std::count_if(middle.begin(), middle.end(), [](uint32_t c) { return c != 0; });
    return !corner.empty() && std::all_of(corner.begin(), corner.end(), [](uint32_t c) { return c == 0; }) &&
           lit > 200;
  }, 20s)) << "no black screen with a mascot in the middle";
  auto picture = pngio::grabWholeScreen();

  // The direct key still answers the held request while the prank runs.
  pressKeys({VK_CONTROL, VK_SHIFT, VK_F9});
  auto answer = held.read(30s);
  ASSERT_TRUE(answer) << p.log();
  EXPECT_EQ(answer->body,
            R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})");
  // The prank ends by itself 15 s after it showed; before that only the key could have ended it.
  bool ownTimeOver = std::chrono::steady_clock::now() - seen >= 14s;
  EXPECT_TRUE(IsWindowVisible(black) || ownTimeOver) << "the key answered the request, not the prank";
  EXPECT_TRUE(pngio::writeScreen(buildPath("prank_e2e.png"), picture));

  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(black); }, 60s)) << "the prank never ended";
  EXPECT_NE(p.log().find("Black-Screen-Streich von Ana"), std::string::npos) << p.log();
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  EXPECT_TRUE(p.quit());
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u) << p.log();
}

