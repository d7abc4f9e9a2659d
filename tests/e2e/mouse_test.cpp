// The panel under a real mouse: a held permission request answered by clicking its menu row
// (input synthesised through the window system), mouse mode switched by its key with the
// click-through style following it, and a toast in the panel. Keeps "mouse_e2e.png" and
// "toast_e2e.png" in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "support/hookclient.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

namespace {

bool similar(COLORREF a, COLORREF b, int tol) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tol &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tol &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tol;
}

// The screen pixels of a rectangle, row by row, as COLORREF.
std::vector<COLORREF> grab(const RECT& r) {
  auto px = pngio::grabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top);
  std::vector<COLORREF> out(px.size());
  for (size_t i = 0; i < px.size(); i++) out[i] = RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF);
  return out;
}

// The selected menu row carries a narrow upright bar in the accent colour at its left: the
// screen point at the middle of the first such bar below the panel's header, if one is drawn.
std::optional<POINT> selectedRow(HWND panel, COLORREF accent) {
  RECT r = rectOf(panel);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return std::nullopt;
  auto px = grab(r);
  auto is = [&](int x, int y) { return similar(px[size_t(y) * w + x], accent, 40); };
  const int headerBottom = 95;  // the mascot and title above the menu end here at scale 1
  for (int x = 2; x + 3 < std::min(w, 60); x++) {
    int run = 0;
    for (int y = headerBottom; y < h; y++) {
      run = (is(x, y) && is(x + 1, y) && is(x + 2, y)) ? run + 1 : 0;
      if (run == 8) {
        int top = y - 7, bottom = y;
        while (bottom + 1 < h && is(x, bottom + 1)) bottom++;
        return POINT{r.left + w / 2, r.top + (top + bottom) / 2};
      }
    }
  }
  return std::nullopt;
}

struct Desk {
  OrviskProcess p;
  HWND msg = nullptr;
  HWND panel = nullptr;
  std::string texts = p.home.file("panel.txt");

  void start() {
    p.env["ORVISK_PANEL_TEXTS"] = texts;
    // A blue accent (0xF0A064 as COLORREF) marks the selected row.
    writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                                                   ",\n  \"accent\": \"blue\",\n  \"theme\": \"dark\"\n}\n");
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    ASSERT_TRUE(waitFor([&] { return httpCall(p.port, "GET", "/orvisk/ping").has_value(); }, 30s));
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
    // The greeting toast of the start goes after a few seconds and takes its room with it: the
    // panel's heights are compared from step to step only once it has gone.
    ASSERT_TRUE(waitFor([&] {
      std::string t = readFile(texts);
      return !t.empty() && t.find("Overlay läuft") == std::string::npos;
    }, 60s)) << "the greeting stayed; the panel shows:\n" << readFile(texts);
  }
  void key(int id) { PostMessageW(msg, WM_HOTKEY, id, 0); }
};

const COLORREF kAccent = 0xF0A064;

}  // namespace

TEST(Mouse, ClickOnTheMenuRowAnswersTheRequest) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;

  int before = heightOf(d.panel);
  rawConn c(d.p.port);
  ASSERT_TRUE(c.send(hookRequest(d.p.port, {{"session_id", "e2e-mouse"},
                                            {"hook_event_name", "PermissionRequest"},
                                            {"cwd", "C:\\work\\shop"},
                                            {"tool_name", "Bash"},
                                            {"tool_input", {{"command", "npm test"}}}})));
  ASSERT_TRUE(waitFor([&] { return heightOf(d.panel) != before; }, 30s)) << "the request never showed";

  // Open the menu: the first row, "Erlauben", is selected and marked.
  int shown = heightOf(d.panel);
  d.key(1);
  ASSERT_TRUE(waitFor([&] { return heightOf(d.panel) != shown; }, 30s)) << "the menu never opened";
  std::optional<POINT> row;
  ASSERT_TRUE(waitFor([&] { return (row = selectedRow(d.panel, kAccent)).has_value(); }, 20s))
      << "no selected row drawn";
  EXPECT_FALSE(clickThrough(d.panel)) << "the open menu takes the mouse";
  pngio::saveScreen(buildPath("mouse_e2e.png"));
  pause(700ms);  // the user looks at the page before answering

  auto t0 = steady::now();
  clickAt(*row);
  auto r = c.read(30s);
  printf("click to reply: %.1f ms\n", std::chrono::duration<double, std::milli>(steady::now() - t0).count());
  ASSERT_TRUE(r) << d.p.log();
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body,
            R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})");
  // The last answer closes the menu and the panel lets clicks through again.
  EXPECT_TRUE(waitFor([&] { return clickThrough(d.panel); }, 20s));

  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  EXPECT_TRUE(d.p.quit());
  EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
}

TEST(Mouse, MouseModeByItsKeyAndAToastInThePanel) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor([&] { return clickThrough(d.panel); }, 20s)) << "at rest the panel lets clicks through";

  // The mouse-mode key switches it on (the panel takes the mouse, its card shows) and off again.
  int rest = heightOf(d.panel);
  d.key(163);
  EXPECT_TRUE(waitFor([&] { return !clickThrough(d.panel); }, 20s)) << "mouse mode did not take the mouse";
  EXPECT_TRUE(waitFor([&] { return heightOf(d.panel) > rest; }, 20s)) << "no mouse-mode card";
  d.key(163);
  EXPECT_TRUE(waitFor([&] { return clickThrough(d.panel); }, 20s)) << "leaving mouse mode kept the mouse";
  EXPECT_TRUE(waitFor([&] { return heightOf(d.panel) == rest; }, 20s))
      << heightOf(d.panel) << " high, " << rest << " at rest; the panel shows:\n" << readFile(d.texts);

  // The usage reset's notice arrives as a toast and makes room for itself.
  int h = heightOf(d.panel);
  PostMessageW(d.msg, WM_APP + 4, 10, 0);
  EXPECT_TRUE(waitFor([&] { return heightOf(d.panel) > h; }, 20s)) << "the toast never showed";
  pause(300ms);
  EXPECT_TRUE(pngio::saveScreen(buildPath("toast_e2e.png")));

  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  EXPECT_TRUE(d.p.quit());
  EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
}
