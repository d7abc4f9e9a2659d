// Answering Claude Code from the desktop: the real program holds permission requests, and the
// menu keys (as WM_HOTKEY on its message window) send the exact replies. Prints the time from
// the key to the reply bytes; keeps a screenshot of the open menu as "menu_e2e.png".
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "support/hookclient.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

namespace {

// The running program with its visible panel and a held request per call of hold().
struct Desk {
  OrviskProcess p;
  HWND msg = nullptr;
  HWND panel = nullptr;

  void start() {
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    ASSERT_TRUE(waitFor([&] { return httpCall(p.port, "GET", "/orvisk/ping").has_value(); }, 30s));
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
  }
  // Posts a PermissionRequest on its own connection and waits until the panel shows it.
  std::unique_ptr<rawConn> hold(const std::string& tool, const std::string& toolInput) {
    int before = heightOf(panel);
    auto c = std::make_unique<rawConn>(p.port);
    std::string body = R"({"session_id":"e2e-menu","hook_event_name":"PermissionRequest","cwd":"C:\\work\\shop","tool_name":")" +
                       tool + R"(","tool_input":)" + toolInput + "}";
    EXPECT_TRUE(c->send(httpRequest("POST", "/orvisk/hook", body, {}, p.port)));
    EXPECT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the request never showed";
    return c;
  }
  void key(int id) { PostMessageW(msg, WM_HOTKEY, id, 0); }
  // Opens the menu and waits until it is drawn.
  void openMenu() {
    int before = heightOf(panel);
    key(1);
    EXPECT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the menu never opened";
  }
  // The user looks at the page before answering (keys on an unseen page do not answer).
  static void look() {
    auto until = steady::now() + 700ms;
    waitFor([&] { return steady::now() >= until; }, 5s);
  }
  // Presses the key and reads the reply; prints the time from the key to the reply bytes.
  std::optional<httpReply> answer(rawConn& c, int id, const char* what) {
    auto t0 = steady::now();
    key(id);
    auto r = c.read(30s);
    double ms = std::chrono::duration<double, std::milli>(steady::now() - t0).count();
    printf("key to reply (%s): %.1f ms\n", what, ms);
    return r;
  }
};

const std::string kWrap = R"({"hookSpecificOutput":{"decision":)";
const std::string kTail = R"(,"hookEventName":"PermissionRequest"}})";

}  // namespace

TEST(Menu, AnswersFromTheDesktop) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;

  // Allow through the menu: open, move down and back up, Enter.
  {
    auto c = d.hold("Bash", R"({"command":"npm test"})");
    d.openMenu();
    d.look();
    pngio::saveScreen("menu_e2e.png");
    d.key(102);
    d.key(101);
    auto r = d.answer(*c, 105, "menu allow");
    ASSERT_TRUE(r) << d.p.log();
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, kWrap + R"({"behavior":"allow"})" + kTail);
  }
  // Deny by the direct deny key, without the menu.
  {
    auto c = d.hold("Write", R"({"file_path":"C:\\work\\shop\\a.txt","content":"x"})");
    d.look();
    auto r = d.answer(*c, 161, "direct deny");
    ASSERT_TRUE(r) << d.p.log();
    EXPECT_EQ(r->body,
              kWrap + R"({"behavior":"deny","message":"Der Nutzer hat diese Aktion über das Overlay abgelehnt."})" + kTail);
  }
  // A plan accepted through the menu carries its input back.
  {
    auto c = d.hold("ExitPlanMode", R"({"plan":"1. Tests\n2. Code"})");
    d.openMenu();
    d.look();
    auto r = d.answer(*c, 105, "plan");
    ASSERT_TRUE(r) << d.p.log();
    EXPECT_EQ(r->body, kWrap + R"({"behavior":"allow","updatedInput":{"plan":"1. Tests\n2. Code"}})" + kTail);
  }
  // Two questions, the second one multi-select.
  {
    const std::string questions =
        R"([{"question":"Welche Sprache?","header":"Sprache","multiSelect":false,"options":[{"label":"Go","description":"schnell"},{"label":"Rust","description":"sicher"}]},)"
        R"({"question":"Welche Tests?","header":"Tests","multiSelect":true,"options":[{"label":"Unit","description":""},{"label":"E2E","description":""},{"label":"Bench","description":""}]}])";
    auto c = d.hold("AskUserQuestion", R"({"questions":)" + questions + "}");
    d.openMenu();
    d.look();
    d.key(112);  // Rust
    d.look();
    d.key(105);  // Unit marked
    d.key(102);
    d.key(102);
    d.key(105);  // Bench marked
    d.key(102);  // to "Auswahl bestätigen"
    auto r = d.answer(*c, 105, "questions");
    ASSERT_TRUE(r) << d.p.log();
    EXPECT_EQ(r->body, kWrap + R"({"behavior":"allow","updatedInput":{"answers":{"Welche Sprache?":"Rust","Welche Tests?":"Unit, Bench"},"questions":)" +
                           questions + "}}" + kTail);
  }
  EXPECT_TRUE(d.p.quit());
  EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
}
