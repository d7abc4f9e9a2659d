// Two programs in two Wine prefixes (each its own wineserver, app data and port) against one fake
// team server in this process: A creates a team on its Team page, B joins with A's code on its
// own, each shows the other in its team bar ("team_e2e.png" keeps the screen with both bars), and
// when B leaves it disappears from A's bar.
//
// B is driven by this test executable started a second time, in the second prefix, running only
// TeamE2E.SecondProgram (skipped everywhere else); the two talk through files in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "base/config.h"
#include "settings/settings.h"
#include "kit/widgets.h"
#include "support/canvas.h"
#include "support/hookclient.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/twoprefix.h"
#include "support/wintest.h"
#include "fakes/faketeam.h"
#include "team/team.h"
#include "team/teamstate.h"
#include "base/wide.h"
#include "win/mailbox.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

const shareFolder share("team_e2e");
std::string secondLog() { return readFile(share.path("second.log")); }

// One program with its panel's texts written to a file, and its settings window.
struct Desk {
  OrviskProcess p;
  HWND msg = nullptr, panel = nullptr, settings = nullptr;
  std::string texts;

  void start(const std::string& teamBase, const std::string& extraConfig) {
    texts = p.home.file("panel.txt");
    p.env["ORVISK_PANEL_TEXTS"] = texts;
    p.env["ORVISK_TEAM_SERVER"] = teamBase;
    writeFile(p.configDir() + "\\config.json",
              "{\n  \"hooksAsked\": true,\n  \"tourState\": \"done\",\n" + extraConfig + "  \"port\": " +
                  std::to_string(p.port) + "\n}\n");
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
  }
  std::string shown() { return readFile(texts); }
  // A mate in the team bar: its name is a text of its own (a toast only mentions it).
  bool barShows(const std::string& name) { return ("\n" + shown() + "\n").find("\n" + name + "\n") != std::string::npos; }
  Config config() {
    Config c = defaultConfig();
    decodeConfig(readFile(p.configDir() + "\\config.json"), c);
    return c;
  }

  // The settings window on the Team page, at the screen's left.
  void openTeamPage() {
    int before = heightOf(panel);
    PostMessageW(msg, WM_HOTKEY, hotkeyMain, 0);
    ASSERT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the menu never opened";
    PostMessageW(msg, WM_HOTKEY, hotkeyUp, 0);
    PostMessageW(msg, WM_HOTKEY, hotkeyUp, 0);
    PostMessageW(msg, WM_HOTKEY, hotkeyEnter, 0);
    ASSERT_TRUE(waitFor([&] { return (settings = visibleWindowOf(p.childPid(), "OrviskSettings")) != nullptr; }, 30s))
        << p.log();
    SetWindowPos(settings, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT cr{};
    GetClientRect(settings, &cr);
    int n = int(settingsSections.size()), i = 0;
    while (i < n && std::string(settingsSections[size_t(i)].key) != "team") i++;
    int pitch = std::min(sc(38), int(cr.bottom - sc(116) - sc(8)) / n);
    POINT row{sc(100), sc(116) + i * pitch + pitch / 2};
    ClientToScreen(settings, &row);
    clickAt(row);
    // The join code field is the one that turns what is typed to upper case.
    ASSERT_TRUE(waitFor([&] {
      auto e = edits();
      return e.size() == 3 && (GetWindowLongW(e[2], GWL_STYLE) & ES_UPPERCASE);
    }, 30s)) << "the Team page's fields never showed: " << edits().size() << " fields"
             << (pngio::saveScreen(buildPath("team_e2e_page.png")) ? "" : "");
  }

  // The page's edit fields, top to bottom.
  std::vector<HWND> edits() {
    std::vector<HWND> out;
    if (!settings) return out;
    EnumChildWindows(
        settings,
        [](HWND h, LPARAM lp) {
          wchar_t cls[32];
          GetClassNameW(h, cls, 32);
          if (_wcsicmp(cls, L"Edit") == 0 && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
          return TRUE;
        },
        (LPARAM)&out);
    // Not the sidebar's search field.
    POINT page{sc(228), 0};
    ClientToScreen(settings, &page);
    out.erase(std::remove_if(out.begin(), out.end(), [&](HWND h) { return rectOf(h).left < page.x; }), out.end());
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) { return rectOf(a).top < rectOf(b).top; });
    return out;
  }
  void setText(HWND edit, const std::string& text) { SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)u16(text).c_str()); }

  // The page as the window lays it out, painted here with the program's configuration and
  // scrolled to `scroll` (clamped as the window clamps it): the page's click regions on the screen
  // from the row of `label` up to the next labelled row, or all of the page for an empty label.
  std::vector<RECT> regions(const Config& c, const std::string& label, bool bottom) {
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
    panelCtx& ctx = settingsCtx();
    ctx.section = "team";
    ctx.scroll = 0;
    ctx.recordLabels = true;
    Canvas canvas(cr.right, cr.bottom);
    paintSettingsTo(canvas.dc, cr.right, cr.bottom);
    if (bottom) {
      ctx.scroll = 1 << 20;
      clampScroll(ctx);
      paintSettingsTo(canvas.dc, cr.right, cr.bottom);
    }
    size_t from = 0, end = ctx.hitRegions.size();
    if (!label.empty()) {
      const labelMark* mark = nullptr;
      for (const auto& m : ctx.labelMarks) {
        if (mark && m.firstRegion > mark->firstRegion) {
          end = m.firstRegion;
          break;
        }
        if (!mark && m.label == label) mark = &m;
      }
      if (!mark) return {};
      from = mark->firstRegion;
    }
    std::vector<RECT> out;
    for (size_t i = from; i < end; i++) {
      RECT r = ctx.hitRegions[i].rc;
      if (r.left < sc(228) || r.top < 0 || r.bottom > cr.bottom) continue;  // the sidebar's, or off the page
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      ClientToScreen(settings, &a);
      ClientToScreen(settings, &b);
      out.push_back(RECT{a.x, a.y, b.x, b.y});
    }
    return out;
  }
  static POINT mid(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  // Fills the name and the second field of a form and clicks its button (the last region of the
  // row of `label`).
  void submit(const std::string& name, size_t field, const std::string& value, const std::string& label,
              bool scrolled) {
    auto e = edits();
    ASSERT_GT(e.size(), field) << "fields: " << e.size();
    setText(e[0], name);
    setText(e[field], value);
    // The join form ends at the window's bottom: scrolled down as far as it goes.
    if (scrolled) PostMessageW(settings, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-120 * 200))), 0);
    auto r = regions(config(), label, scrolled);
    ASSERT_FALSE(r.empty()) << "no button in the row " << label;
    clickAt(mid(r.back()));
  }

  // Answers the program's question box with Yes.
  bool answerYes() {
    HWND box = nullptr;
    if (!waitFor([&] { return (box = visibleWindowOf(p.childPid(), "#32770")) != nullptr; }, 30s)) return false;
    return PostMessageW(box, WM_COMMAND, IDYES, 0);
  }
};

}  // namespace

TEST(TeamE2E, TwoProgramsInTwoPrefixesSeeEachOther) {
  ASSERT_TRUE(share.reset(secondPrefix()));
  fakes::FakeTeamServer fake;
  fake.team.setHoldMs(20000);

  Desk a;
  a.start(fake.base(), "");
  if (HasFatalFailure()) return;
  a.openTeamPage();
  if (HasFatalFailure()) return;
  a.submit("Ximena", 1, "Crew", "Teamname", false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor([&] { return fake.team.teams().size() == 1; }, 60s)) << a.p.log();
  std::string teamId = fake.team.teams()[0].id, code = fake.team.teams()[0].code;
  ASSERT_TRUE(waitFor([&] { return !a.config().teamId.empty(); }, 30s));
  EXPECT_FALSE(a.config().teamTokenProtected.empty());

  // B: the same executable in the second prefix, driving a program of its own.
  std::string build = ORVISK_BUILD_UNIX;
  PROCESS_INFORMATION second{};
  ASSERT_TRUE(startUnix("ORVISK_WINEPREFIX=" + secondPrefix() + " ORVISK_TEAM_E2E=1 ORVISK_TEAM_E2E_BASE=" +
                            fake.base() + " ORVISK_TEAM_E2E_CODE=" + code + " exec " + build + "/wine-run " + build +
                            "/test_e2e.exe --gtest_filter=TeamE2E.SecondProgram >" + share.unix + "/second.log 2>&1",
                        second));
  // The first start of the second prefix boots it: minutes on a busy machine.
  ASSERT_TRUE(waitFor([&] { return fake.team.team(teamId)->members.size() == 2; }, 600s))
      << secondLog();
  EXPECT_TRUE(waitFor([&] { return a.barShows("Quirin"); }, 120s))
      << "A's bar never showed B:\n" << a.shown();
  EXPECT_TRUE(waitFor([&] { return share.flagged("sees"); }, 120s)) << "B's bar never showed A:\n" << secondLog();
  EXPECT_TRUE(pngio::saveScreen(buildPath("team_e2e.png")));

  share.flag("leave");
  EXPECT_TRUE(waitFor([&] { return fake.team.team(teamId)->members.size() == 1; }, 120s))
      << secondLog();
  EXPECT_TRUE(waitFor([&] { return !a.barShows("Quirin"); }, 120s))
      << "B stayed in A's bar:\n" << a.shown();
  EXPECT_TRUE(waitFor([&] { return share.flagged("left"); }, 60s)) << secondLog();

  // A Unix process cannot be waited for from Wine: its log tells how it ended.
  EXPECT_TRUE(waitFor([] { return secondLog().find("[  PASSED  ] 1 test.") != std::string::npos; },
                      120s))
      << secondLog();
  if (second.hProcess) CloseHandle(second.hProcess);
  if (second.hThread) CloseHandle(second.hThread);
  EXPECT_EQ(a.p.log().find("PANIC"), std::string::npos) << a.p.log();
  a.p.quit();
  a.p.waitExit(30s);
}

// B's side; runs only when started by the test above.
TEST(TeamE2E, SecondProgram) {
  if (envOf("ORVISK_TEAM_E2E").empty()) GTEST_SKIP() << "started by TwoProgramsInTwoPrefixesSeeEachOther";
  Desk b;
  // Its panel away from A's in the top right corner.
  b.start(envOf("ORVISK_TEAM_E2E_BASE"), "  \"position\": \"custom\",\n  \"x\": 1000,\n  \"y\": 40,\n");
  if (HasFatalFailure()) return;
  b.openTeamPage();
  if (HasFatalFailure()) return;
  b.submit("Quirin", 2, envOf("ORVISK_TEAM_E2E_CODE"), "Beitrittscode", true);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor([&] { return !b.config().teamId.empty(); }, 60s)) << b.p.log();
  ASSERT_TRUE(waitFor([&] { return b.barShows("Ximena"); }, 120s)) << b.shown();
  share.flag("sees");
  ASSERT_TRUE(waitFor([] { return share.flagged("leave"); }, 600s));

  // The leave button is the page's last: scrolled to the bottom as the window is, then clicked.
  Config c = b.config();
  teamMsg = "Willkommen im Team!";
  {
    std::lock_guard lk(teamMu);
    teamState.members = {teamMember{"m1", "Ximena", "idle"}, teamMember{c.teamMemberId, "Quirin", "idle"}};
  }
  PostMessageW(b.settings, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-120 * 200))), 0);
  auto page = b.regions(c, "", true);
  ASSERT_FALSE(page.empty());
  clickAt(Desk::mid(page.back()));
  ASSERT_TRUE(b.answerYes()) << "no question before leaving";
  ASSERT_TRUE(waitFor([&] { return b.config().teamId.empty(); }, 60s)) << b.p.log();
  share.flag("left");
  EXPECT_EQ(b.p.log().find("PANIC"), std::string::npos) << b.p.log();
  b.p.quit();
  b.p.waitExit(30s);
}
