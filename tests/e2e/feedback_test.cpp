// The feedback form in the real program under Wine, against the fake game service: the mascot
// page's row of the menu opens it, a message typed into its field goes out with a real click on
// the send button, the service receives the record, and the accepted feedback is saved
// ("feedback_e2e_page.png" keeps the form, "feedback_e2e_sent.png" the thanks).
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "win/mailbox.h"
#include "fakes/fakeplay.h"
#include "settings/settings.h"
#include "kit/widgets.h"
#include "support/canvas.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"
#include "web/feedback.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The multi-line edit among the window's children (the message field).
HWND messageField(HWND settings) {
  HWND found = nullptr;
  EnumChildWindows(
      settings,
      [](HWND h, LPARAM out) -> BOOL {
        wchar_t cls[16]{};
        GetClassNameW(h, cls, 16);
        if (lstrcmpiW(cls, L"Edit") != 0 || !(GetWindowLongPtrW(h, GWL_STYLE) & ES_MULTILINE) || !IsWindowVisible(h))
          return TRUE;
        *(HWND*)out = h;
        return FALSE;
      },
      (LPARAM)&found);
  return found;
}

// The send button of the form laid out in this process as the window lays it out (its client
// size, fonts, an empty form and the default configuration), on the screen.
std::optional<POINT> sendButton(HWND settings) {
  RECT cr{};
  GetClientRect(settings, &cr);
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
  }
  HDC screen = GetDC(nullptr);
  dpiScale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
  ReleaseDC(nullptr, screen);
  makeSettingsFonts();
  panelCtx& ctx = settingsCtx();
  ctx.section = "feedback";
  ctx.query.clear();
  ctx.scroll = 0;
  Canvas canvas(cr.right, cr.bottom);
  paintSettingsTo(canvas.dc, cr.right, cr.bottom);
  for (auto it = ctx.hitRegions.rbegin(); it != ctx.hitRegions.rend(); ++it) {
    const RECT& r = it->rc;
    if (r.right - r.left != sc(200) || r.bottom - r.top != sc(40)) continue;
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(settings, &pt);
    return pt;
  }
  return std::nullopt;
}

TEST(FeedbackE2E, TheMenuRowOpensTheFormAndARealClickSendsIt) {
  fakes::FakePlay svc;
  OrviskProcess p;
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"hooksAsked\": true,\n  \"tourState\": \"done\",\n  \"port\": " + std::to_string(p.port) +
                "\n}\n");
  ASSERT_TRUE(p.start());
  HWND msg = p.waitMsgWindow();
  ASSERT_NE(msg, nullptr) << p.log();
  HWND panel = p.waitPanel();
  ASSERT_NE(panel, nullptr) << p.log();

  // The menu from its hot key; from the top the selection wraps to the last rows: "Nach Updates
  // suchen", "Einstellungen …", then "Maskottchen  ›". On the mascot page the feedback row stands
  // fourth from the end, before the wardrobe, the UFO and the achievements.
  int before = heightOf(panel);
  PostMessageW(msg, WM_HOTKEY, hotkeyMain, 0);
  ASSERT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the menu never opened";
  for (int i = 0; i < 3; i++) PostMessageW(msg, WM_HOTKEY, hotkeyUp, 0);
  int mainH = heightOf(panel);
  PostMessageW(msg, WM_HOTKEY, hotkeyEnter, 0);
  ASSERT_TRUE(waitFor([&] { return heightOf(panel) != mainH; }, 30s)) << "the mascot page never opened";
  for (int i = 0; i < 4; i++) PostMessageW(msg, WM_HOTKEY, hotkeyUp, 0);
  PostMessageW(msg, WM_HOTKEY, hotkeyEnter, 0);
  HWND w = nullptr;
  bool opened = waitFor([&] { return (w = visibleWindowOf(p.childPid(), "OrviskSettings")) != nullptr; }, 30s);
  if (!opened) pngio::saveScreen(buildPath("feedback_e2e_menu.png"));  // where the menu stands
  ASSERT_TRUE(opened) << "the form never opened; log:\n" << p.log();
  // Tall enough that the send button shows without scrolling.
  RECT wr = rectOf(w), work = primaryWork();
  SetWindowPos(w, nullptr, 20, work.top + 10, wr.right - wr.left, work.bottom - work.top - 20,
               SWP_NOZORDER | SWP_NOACTIVATE);

  HWND field = nullptr;
  ASSERT_TRUE(waitFor([&] { return (field = messageField(w)) != nullptr; }, 30s)) << "no message field shown";
  // Typed into the field as its keyboard messages arrive (the desktop under test has no window
  // manager to hand the keyboard focus over).
  for (wchar_t ch : std::wstring(L"hut fehlt")) PostMessageW(field, WM_CHAR, ch, 1);
  ASSERT_TRUE(waitFor([&] {
    wchar_t buf[64]{};
    SendMessageW(field, WM_GETTEXT, 64, (LPARAM)buf);  // the edit's own text; GetWindowText reads no other process's
    return std::wstring(buf) == L"hut fehlt";
  }, 30s)) << "the typed text never reached the field";
  EXPECT_TRUE(pngio::saveScreen(buildPath("feedback_e2e_page.png")));

  auto send = sendButton(w);
  ASSERT_TRUE(send.has_value()) << "no send button on the form";
  clickAt(*send);
  ASSERT_TRUE(waitFor([&] { return !svc.calls("feedback").empty(); }, 30s)) << p.log();
  auto call = svc.calls("feedback")[0];
  EXPECT_EQ(call.body["text"], "hut fehlt");
  EXPECT_EQ(call.body["kind"], "bug");
  EXPECT_EQ(call.body["channel"], "live");
  EXPECT_FALSE(call.body.contains("logTail")) << "the log goes only when asked";
  EXPECT_TRUE(waitFor([&] {
    return readFile(p.configDir() + "\\config.json").find("\"feedbackAt\": 0") == std::string::npos &&
           readFile(p.configDir() + "\\config.json").find("\"feedbackAt\"") != std::string::npos;
  }, 30s)) << "the accepted feedback was never saved:\n" << readFile(p.configDir() + "\\config.json");
  EXPECT_TRUE(waitFor([&] { return messageField(w) && SendMessageW(messageField(w), WM_GETTEXTLENGTH, 0, 0) == 0; }, 30s))
      << "the message field was not emptied";
  EXPECT_TRUE(pngio::saveScreen(buildPath("feedback_e2e_sent.png")));
  EXPECT_EQ(svc.calls("feedback").size(), 1u);

  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  EXPECT_TRUE(p.quit());
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);
}

}  // namespace
