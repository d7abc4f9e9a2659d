// Answering Claude Code from the desktop: the real program holds permission requests, and the
// menu keys (as WM_HOTKEY on its message window) send the exact replies. Prints the time from
// the key to the reply bytes; keeps a screenshot of the open menu as "menu_e2e.png". With music
// playing (the tests' stand-in media helper), the main page shows the title's row and the mascot
// page the way to the wardrobe, in German and English ("menu_music_de.png", "menu_mascot_en.png").
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "support/hookclient.h"
#include "win/mailbox.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

namespace {

// The running program with its visible panel and a held request per call of hold(). What the
// panel shows is read from its texts: its size changes also when a menu closes or an answered
// request goes, so a change of size is no sign that the next page is up.
struct Desk {
  OrviskProcess p;
  HWND msg = nullptr;
  HWND panel = nullptr;
  std::string texts = p.home.file("panel.txt");

  void start() {
    p.env["ORVISK_PANEL_TEXTS"] = texts;
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    ASSERT_TRUE(waitFor([&] { return httpCall(p.port, "GET", "/orvisk/ping").has_value(); }, 30s));
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
  }
  bool shows(const std::string& t) const { return readFile(texts).find(t) != std::string::npos; }
  // Waits until the panel's picture holds the text.
  bool waitShown(const std::string& t, const char* what) {
    bool ok = waitFor([&] { return shows(t); }, 30s);
    EXPECT_TRUE(ok) << what << "; the panel shows:\n" << readFile(texts);
    return ok;
  }
  // Posts a PermissionRequest on its own connection and waits until the panel shows `shown`.
  std::unique_ptr<rawConn> hold(const std::string& tool, const std::string& toolInput, const std::string& shown) {
    auto c = std::make_unique<rawConn>(p.port);
    // the input as written: the reply carries it back in its own key order
    std::string body = R"({"session_id":"e2e-menu","hook_event_name":"PermissionRequest","cwd":"C:\\work\\shop","tool_name":")" +
                       tool + R"(","tool_input":)" + toolInput + "}";
    EXPECT_TRUE(c->send(httpRequest("POST", "/orvisk/hook", body, {}, p.port)));
    waitShown(shown, "the request never showed");
    return c;
  }
  void key(int id) { PostMessageW(msg, WM_HOTKEY, id, 0); }
  // Presses the key until the row of that text is selected, each press waiting for the picture it
  // changes: rows that come late (the music, a sign) shift no count of presses.
  bool selectRow(const std::string& text, int id) {
    for (int i = 0; i < 40; i++) {
      std::string now = readFile(texts);
      if (now.find("▸ " + text + "\n") != std::string::npos) return true;
      key(id);
      waitFor([&] { return readFile(texts) != now; }, 5s);
    }
    ADD_FAILURE() << "the row \"" << text << "\" was never selected; the panel shows:\n" << readFile(texts);
    return false;
  }
  // Opens the menu and waits until it shows the page with that title.
  bool openMenu(const std::string& title) {
    key(1);
    return waitShown(title, "the menu never opened");
  }
  // The user looks at the page before answering (keys on a page not yet seen do not answer): a
  // hand's pace from when the page is drawn.
  static void look() { pause(700ms); }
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
    auto c = d.hold("Bash", R"({"command":"npm test"})", "Führt aus: npm test");
    d.openMenu("Darf Claude das?");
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
    auto c = d.hold("Write", R"({"file_path":"C:\\work\\shop\\a.txt","content":"x"})", "Schreibt: shop/a.txt");
    d.look();
    auto r = d.answer(*c, 161, "direct deny");
    ASSERT_TRUE(r) << d.p.log();
    EXPECT_EQ(r->body,
              kWrap + R"({"behavior":"deny","message":"Der Nutzer hat diese Aktion über das Overlay abgelehnt."})" + kTail);
  }
  // A plan accepted through the menu carries its input back.
  {
    auto c = d.hold("ExitPlanMode", R"({"plan":"1. Tests\n2. Code"})", "Plan fertig");
    d.openMenu("Plan freigeben?");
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
    auto c = d.hold("AskUserQuestion", R"({"questions":)" + questions + "}", "Welche Sprache?");
    d.openMenu("Frage 1/2 · Sprache");
    d.look();
    d.key(112);  // Rust
    d.waitShown("Frage 2/2 · Tests", "the second question never showed");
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

namespace {

// The panel's pixels as a picture in the build folder.
bool savePanel(HWND panel, const std::string& name) {
  RECT r = rectOf(panel);
  auto px = pngio::grabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (px.empty()) return false;
  std::vector<uint8_t> rgba;
  for (uint32_t c : px) rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
  return pngio::write(buildPath(name), r.right - r.left, r.bottom - r.top, rgba);
}

}  // namespace

TEST(Menu, MusicRowAndMascotPageInBothLanguages) {
  const struct {
    const char* lang;
    const char* mascotRow;  // the main page's way to the mascot page
    const char* lookRow;
  } langs[] = {{"de", "Maskottchen  ›", "Aussehen ändern …"}, {"en", "Mascot  ›", "Change look …"}};
  for (const auto& l : langs) {
    Desk d;
    TempDir steps;
    const std::string& texts = d.texts;
    d.p.env["ORVISK_MEDIA_HELPER"] = buildPath("fake_mediahelper.exe");
    d.p.env["ORVISK_FAKE_MEDIA"] = steps.file("scenario.txt");
    // Paused first: a change of the play state brings the card up, which tells the music is known.
    writeFile(steps.file("scenario.txt"),
              std::string(R"(print {"playing":false,"title":"Nachtfahrt durch die Stadt","app":"Spotify.exe"})") +
                  "\n" + R"(print {"playing":true,"title":"Nachtfahrt durch die Stadt","artist":"Die Lichter",)" +
                  R"("status":"Playing","app":"Spotify.exe","pos":75,"end":200,"upd":0,"art":0})" + "\nforever\n");
    writeFile(d.p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"tourState\": \"done\",\n  \"port\": " +
                                                    std::to_string(d.p.port) + ",\n  \"language\": \"" + l.lang +
                                                    "\",\n  \"mediaOverlay\": true\n}\n");
    d.start();
    if (HasFatalFailure()) return;
    auto shows = [&](const std::string& t) { return d.shows(t); };
    // The helper's lines have come when the card shows; then the menu.
    ASSERT_TRUE(waitFor([&] { return visibleWindowOf(d.p.childPid(), "OrviskMedia") != nullptr; }, 60s)) << d.p.log();
    if (!d.openMenu("⏯  Nachtfahrt durch die Stadt")) return;
    EXPECT_TRUE(shows(l.lang == std::string("de") ? "◀ ▶ = Titel wechseln" : "◀ ▶ = change track")) << readFile(texts);
    d.look();
    EXPECT_TRUE(savePanel(d.panel, std::string("menu_music_") + l.lang + ".png"));
    // Up from the first row, past the update check and the settings, to the mascot page's row.
    if (!d.selectRow(l.mascotRow, hotkeyUp)) return;
    d.key(hotkeyRight);
    ASSERT_TRUE(waitFor([&] { return shows(l.lookRow); }, 30s)) << readFile(texts);
    EXPECT_FALSE(shows(l.mascotRow));
    d.look();
    EXPECT_TRUE(savePanel(d.panel, std::string("menu_mascot_") + l.lang + ".png"));
    EXPECT_TRUE(d.p.quit());
    EXPECT_EQ(d.p.waitExit(60s).value_or(99), 0u);
  }
}
