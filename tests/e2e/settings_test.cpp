// The settings window of the real program under Wine, used with a real mouse and keyboard:
// English picked on the General page turns the panel English at once (its texts checked against
// the program's own English table; "settings_language_e2e.png" keeps the screen), and a direct
// key recorded on the Keys page (after a combination another key holds was refused) answers a
// held permission request. The account page signs in through a browser pairing with the fake
// account service and signs out again ("account_e2e_*.png").
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>

#include "base/config.h"
#include "base/i18n.h"
#include "base/wide.h"
#include "app/msgwin.h"
#include "fakes/fakeaccount.h"
#include "fakes/fakeservice.h"
#include "settings/settings.h"
#include "kit/widgets.h"
#include "support/canvas.h"
#include "support/hookclient.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The program with its panel up and its hook server answering.
struct Desk {
  OrviskProcess p;
  HWND msg = nullptr, panel = nullptr;
  std::string panelTexts;  // what the panel shows, one text a line (the program writes it)

  void start() {
    panelTexts = p.home.file("panel.txt");
    p.env["ORVISK_PANEL_TEXTS"] = panelTexts;
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    ASSERT_TRUE(waitFor([&] { return httpCall(p.port, "GET", "/orvisk/ping").has_value(); }, 30s)) << p.log();
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
  }
  void key(int id) { PostMessageW(msg, WM_HOTKEY, id, 0); }
  std::string config() { return readFile(p.configDir() + "\\config.json"); }

  // Opens the settings window from the panel's menu (the row above the update check) and moves it
  // to the screen's left, away from the panel in the top right corner.
  HWND openSettings() {
    int before = heightOf(panel);
    key(hotkeyMain);
    EXPECT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the menu never opened";
    key(hotkeyUp);
    key(hotkeyUp);
    key(hotkeyEnter);
    HWND w = nullptr;
    EXPECT_TRUE(waitFor([&] { return (w = visibleWindowOf(p.childPid(), "OrviskSettings")) != nullptr; }, 30s))
        << "the settings window never opened; log:\n" << p.log();
    if (!w) return nullptr;
    SetWindowPos(w, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Painted where it now stands: the sidebar's background at its bottom left.
    EXPECT_TRUE(waitFor([&] {
      RECT cr{};
      GetClientRect(w, &cr);
      POINT pt{5, cr.bottom - 5};
      ClientToScreen(w, &pt);
      auto px = pngio::grabScreen(pt.x, pt.y, 1, 1);
      return px.size() == 1 && px[0] == 0x1F1B18u;
    }, 30s)) << "the settings window was never painted";
    return w;
  }
};

// The screen pixels of the settings window's page, right of the sidebar.
std::vector<uint32_t> pagePixels(HWND w) {
  RECT cr{};
  GetClientRect(w, &cr);
  POINT o{sc(228), 0};
  ClientToScreen(w, &o);
  return pngio::grabScreen(o.x, o.y, cr.right - sc(228), cr.bottom);
}

// Where the program's settings window shows a control: the page laid out in this process as the
// window lays it out (its client size, the same fonts and configuration), the middle of the n-th
// region of the row or card of that label, on the screen.
std::optional<POINT> controlAt(HWND settings, const std::string& section, const Config& c, const std::string& label,
                               size_t n) {
  RECT cr{};
  GetClientRect(settings, &cr);
  {
    std::lock_guard lk(cfgMu);
    cfg = c;
  }
  HDC screen = GetDC(nullptr);
  dpiScale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
  ReleaseDC(nullptr, screen);
  makeSettingsFonts();
  settingsCtx().section = section;
  panelCtx& ctx = settingsCtx();
  ctx.scroll = 0;
  ctx.recordLabels = true;
  Canvas canvas(cr.right, cr.bottom);
  paintSettingsTo(canvas.dc, cr.right, cr.bottom);
  const labelMark* mark = nullptr;
  size_t end = ctx.hitRegions.size();
  for (const auto& m : ctx.labelMarks) {
    if (mark && m.firstRegion > mark->firstRegion) {
      end = m.firstRegion;
      break;
    }
    if (!mark && m.label == label) mark = &m;
  }
  if (!mark) return std::nullopt;
  std::vector<RECT> page;
  for (size_t i = mark->firstRegion; i < end; i++)
    if (ctx.hitRegions[i].rc.left >= sc(228)) page.push_back(ctx.hitRegions[i].rc);  // not the sidebar's
  if (n >= page.size()) return std::nullopt;
  POINT pt{(page[n].left + page[n].right) / 2, (page[n].top + page[n].bottom) / 2};
  ClientToScreen(settings, &pt);
  return pt;
}

// The sidebar row of a section, on the screen.
POINT sidebarRow(HWND settings, const std::string& key) {
  RECT cr{};
  GetClientRect(settings, &cr);
  int n = int(settingsSections.size()), i = 0;
  while (i < n && settingsSections[size_t(i)].key != key) i++;
  int pitch = std::min(sc(38), int(cr.bottom - sc(116) - sc(8)) / n);
  POINT pt{sc(100), sc(116) + i * pitch + pitch / 2};
  ClientToScreen(settings, &pt);
  return pt;
}

// The German texts of the English table that the shown lines still hold (rows that read the same
// in both languages, and short or formatted ones, say nothing).
std::set<std::string> germanIn(const std::string& shown) {
  std::set<std::string> left;
  for (const auto& [de, en] : trEnglish) {
    if (de == en || de.size() < 5 || de.find('%') != std::string::npos) continue;
    if (shown.find(de) != std::string::npos) left.insert(de);
  }
  return left;
}

// The texts of the edit controls shown on the settings window's page (not the sidebar's search).
std::vector<std::string> shownEditTexts(HWND settings) {
  std::vector<HWND> edits;
  EnumChildWindows(
      settings,
      [](HWND h, LPARAM lp) -> BOOL {
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        if (_wcsicmp(cls, L"Edit") == 0 && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      LPARAM(&edits));
  std::vector<std::string> out;
  for (HWND h : edits) {
    RECT rc{};
    GetWindowRect(h, &rc);
    POINT at{rc.left, rc.top};
    ScreenToClient(settings, &at);
    if (at.x < sc(228)) continue;
    wchar_t buf[256] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, 256, LPARAM(buf), SMTO_ABORTIFHUNG, 5000, &got);
    out.push_back(u8(buf));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(SettingsE2E, EnglishPickedOnTheGeneralPageTurnsThePanelEnglish) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;
  HWND settings = d.openSettings();
  ASSERT_NE(settings, nullptr);

  // A session at work, so the panel shows a card with its status besides the header.
  ASSERT_EQ(postHook(d.p.port, {{"session_id", "e2e-lang"}, {"cwd", "C:\\work\\shop"}, {"hook_event_name", "UserPromptSubmit"},
                            {"prompt", "Baue den Warenkorb um"}}),
            200);
  ASSERT_EQ(postHook(d.p.port, {{"session_id", "e2e-lang"}, {"cwd", "C:\\work\\shop"}, {"hook_event_name", "PreToolUse"},
                            {"tool_name", "Bash"}, {"tool_input", {{"command", "npm test"}}}, {"tool_use_id", "t1"}}),
            200);
  std::set<std::string> german;
  ASSERT_TRUE(waitFor([&] {
    std::string shown = readFile(d.panelTexts);
    german = germanIn(shown);
    return shown.find("shop") != std::string::npos && german.count("Führt aus");
  }, 30s)) << "the panel never showed the session in German:\n" << readFile(d.panelTexts);

  auto english = controlAt(settings, "general", defaultConfig(), "Sprache", 1);
  ASSERT_TRUE(english.has_value()) << "no language choice on the General page";
  clickAt(*english);
  EXPECT_TRUE(waitFor([&] { return d.config().find("\"language\": \"en\"") != std::string::npos; }, 30s))
      << d.config();

  // The panel is repainted at once: no German text of the table is left, and the session's
  // status line that read "Führt aus" reads in English.
  std::string shown;
  EXPECT_TRUE(waitFor([&] {
    shown = readFile(d.panelTexts);
    return germanIn(shown).empty() && shown.find(trEnglish.at("Führt aus")) != std::string::npos;
  }, 30s)) << "German left: " << ::testing::PrintToString(germanIn(shown)) << "\nshown:\n" << shown;

  EXPECT_TRUE(pngio::saveScreen(buildPath("settings_language_e2e.png")));
  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  EXPECT_TRUE(d.p.quit());
  EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
}

TEST(SettingsE2E, ADirectKeyRecordedOnTheKeysPageAnswersAHeldRequestAndATakenOneIsRefused) {
  Desk d;
  d.start();
  if (HasFatalFailure()) return;
  HWND settings = d.openSettings();
  ASSERT_NE(settings, nullptr);
  auto general = pagePixels(settings);
  clickAt(sidebarRow(settings, "keys"));
  ASSERT_TRUE(waitFor([&] { return pagePixels(settings) != general; }, 30s)) << "the Keys page never showed";
  auto cap = controlAt(settings, "keys", defaultConfig(), "Direkt erlauben", 0);
  ASSERT_TRUE(cap.has_value()) << "no key cap for the allow key";
  // The cap starts the capture: the panel shows its card.
  int before = heightOf(d.panel);
  clickAt(*cap);
  ASSERT_TRUE(waitFor([&] { return heightOf(d.panel) != before; }, 30s)) << "the capture card never showed";
  // The deny key's combination is refused with a message on the card, and the old key stays.
  pressKeys({VK_CONTROL, VK_SHIFT, VK_F10});
  EXPECT_TRUE(waitFor([&] {
    return readFile(d.panelTexts).find("Ctrl+Shift+F10 ist schon für") != std::string::npos;
  }, 30s)) << readFile(d.panelTexts) << "\nlog:\n" << d.p.log();
  EXPECT_NE(d.config().find("\"allowKey\": \"Ctrl+Shift+F9\""), std::string::npos) << d.config();
  pressKeys({VK_CONTROL, VK_MENU, VK_F7});
  ASSERT_TRUE(waitFor([&] { return d.config().find("\"allowKey\": \"Ctrl+Alt+F7\"") != std::string::npos; }, 30s))
      << d.config() << "\nlog:\n" << d.p.log();

  // A held permission request, seen for a moment, is answered by the new combination.
  before = heightOf(d.panel);
  rawConn c(d.p.port);
  ASSERT_TRUE(c.send(hookRequest(d.p.port, {{"session_id", "e2e-keys"},
                                            {"hook_event_name", "PermissionRequest"},
                                            {"cwd", "C:\\work\\shop"},
                                            {"tool_name", "Bash"},
                                            {"tool_input", {{"command", "npm test"}}}})));
  ASSERT_TRUE(waitFor([&] { return heightOf(d.panel) != before; }, 30s)) << "the request never showed";
  pause(700ms);  // the user looks at it before answering
  pressKeys({VK_CONTROL, VK_MENU, VK_F7});
  auto r = c.read(30s);
  ASSERT_TRUE(r) << d.p.log();
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})");

  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  EXPECT_TRUE(d.p.quit());
  EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
}

TEST(SettingsE2E, AccountSignsInThroughTheBrowserAndOutAgain) {
  fakes::FakeService svc;
  fakes::FakeAccount acct;
  acct.setBase(svc.base());
  svc.add(acct.module());
  acct.update([](fakes::FakeAccount::Script& s) {
    s.org = {{"id", "o1"}, {"name", "Brelvo Testfirma"}, {"seats", 5}, {"used", 3}, {"owner", true}};
    s.pairURL = "https://elsewhere.test/phish";
  });
  Desk d;
  std::string opened = d.p.home.file("opened.txt");
  d.p.env["ORVISK_WEB_SERVICE"] = svc.base();
  d.p.env["ORVISK_OPENED_URLS"] = opened;
  d.start();
  if (HasFatalFailure()) return;
  HWND settings = d.openSettings();
  ASSERT_NE(settings, nullptr);
  auto general = pagePixels(settings);
  clickAt(sidebarRow(settings, "account"));
  ASSERT_TRUE(waitFor([&] { return pagePixels(settings) != general; }, 30s)) << "the account page never showed";
  EXPECT_TRUE(pngio::saveScreen(buildPath("account_e2e_login.png")));

  auto passkey = controlAt(settings, "account", defaultConfig(), "Mit Passkey", 0);
  ASSERT_TRUE(passkey.has_value()) << "no passkey button";
  auto login = pagePixels(settings);
  clickAt(*passkey);
  ASSERT_TRUE(waitFor([&] { return readFile(opened).find("/konto?pair=") != std::string::npos; }, 30s))
      << "no pairing page opened; log:\n" << d.p.log();
  EXPECT_EQ(readFile(opened), svc.base() + "/konto?pair=WXYZ-1234\n") << "our own page, not the service's url";
  ASSERT_TRUE(waitFor([&] { return !acct.calls("device-poll").empty() && pagePixels(settings) != login; }, 30s));
  EXPECT_TRUE(pngio::saveScreen(buildPath("account_e2e_pair.png")));

  // Confirmed in the (fake) browser: the next poll signs in and the profile follows.
  acct.update([](fakes::FakeAccount::Script& s) { s.paired = true; });
  ASSERT_TRUE(waitFor([&] { return d.config().find("\"acctMe\"") != std::string::npos; }, 60s))
      << d.config() << "\nlog:\n" << d.p.log();
  EXPECT_EQ(d.config().find("sess-1"), std::string::npos) << "the session is stored sealed only";
  // The profile comes first, then the play identity is linked.
  EXPECT_TRUE(waitFor([&] { return !acct.calls("link-game").empty(); }, 30s));
  // Read again while the program is replacing the file.
  Config in;
  ASSERT_TRUE(waitFor([&] {
    in = defaultConfig();
    return decodeConfig(d.config(), in);
  }, 10s)) << d.config();
  EXPECT_TRUE(controlAt(settings, "account", in, "🏢 Brelvo Testfirma", 0).has_value()) << "the owner's button";
  auto signOut = controlAt(settings, "account", in, "Diese Sitzung", 0);
  ASSERT_TRUE(signOut.has_value()) << "no sign-out button";
  // No edit field is left on the page after the sign-in.
  ASSERT_TRUE(waitFor([&] { return shownEditTexts(settings).empty(); }, 30s))
      << ::testing::PrintToString(shownEditTexts(settings));
  pause(500ms);  // only for the picture: the repaint queued by the profile's arrival lands first
  EXPECT_TRUE(pngio::saveScreen(buildPath("account_e2e_signedin.png")));

  clickAt(*signOut);
  ASSERT_TRUE(waitFor([&] { return d.config().find("acctSessionProtected") == std::string::npos; }, 30s))
      << d.config();
  EXPECT_FALSE(acct.calls("logout").empty());
  EXPECT_EQ(acct.calls("logout").back().authorization, "Bearer sess-1");
  // The sign-in form again: the address kept, the password field empty.
  EXPECT_TRUE(waitFor([&] {
    return shownEditTexts(settings) == std::vector<std::string>{"", "ada@example.org"};
  }, 30s)) << ::testing::PrintToString(shownEditTexts(settings));
  EXPECT_TRUE(pngio::saveScreen(buildPath("account_e2e_signedout.png")));

  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  EXPECT_TRUE(d.p.quit());
  EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
}
