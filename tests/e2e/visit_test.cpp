// Two programs in two Wine prefixes against one fake team server in this process, both already
// in one team: A's mascot flung hard off the screen's left edge (input through the window system)
// hides A's walker and flies in on B's screen as a guest in the "OrviskVisit" window; when the
// guest has walked off, A hears "left" and its walker flies home. Then a file dropped on A's panel
// from outside (XDND, as from a file manager) rides the next fling: B's accept card shows
// ("courier_e2e_mate.png") and B's allow key saves the same bytes. A last fling carries a note typed
// into A's Post field: B's guest holds it up on its sign ("visit_e2e_note.png"); then A stops its
// program, and B's guest still leaves in its own time. "visit_e2e.png" keeps the guest on B.
//
// B is driven by this test executable started a second time, in the second prefix, running only
// VisitE2E.SecondProgram (skipped everywhere else); the two talk through files in the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/seal.h"
#include "base/text.h"
#include "base/wide.h"
#include "fakes/faketeam.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/twoprefix.h"
#include "support/wintest.h"
#include "win/mailbox.h"

using namespace testsupport;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// The drivers' folder, one for each first prefix: copies of this test that run side by side keep
// apart. The second driver is told its name.
std::string shareName() {
  std::string told = envOf("ORVISK_VISIT_E2E_SHARE");
  if (!told.empty()) return told;
  std::string own = envOf("WINEPREFIX");
  return "visit_e2e" + (own.empty() ? std::string() : "-" + own.substr(own.find_last_of('/') + 1));
}
const shareFolder& share() {
  static const shareFolder s(shareName());
  return s;
}
std::string secondLog() { return readFile(share().path("second.log")); }

// One program, already a member of the team (its token sealed in this prefix), its panel at x.
struct Desk {
  OrviskProcess p;
  HWND msg = nullptr, panel = nullptr;
  DWORD child = 0;
  std::string texts;

  void start(const std::string& base, const std::string& teamId, const std::string& memberId,
             const std::string& token, const std::string& name, int x) {
    texts = p.home.file("panel.txt");
    p.env["ORVISK_PANEL_TEXTS"] = texts;
    p.env["ORVISK_TEAM_SERVER"] = base;
    p.env["ORVISK_BLOB_BASE"] = base;
    p.env["ORVISK_REVEAL_LOG"] = p.home.file("reveal.txt");
    auto sealed = dpapiProtect(token);
    ASSERT_TRUE(sealed);
    // No tour: its card would come up while A waits for B's first start, and take the fling.
    json c = {{"hooksAsked", true},      {"tourState", "done"},      {"port", p.port},           {"opacity", 255},
              {"walks", false},          {"seasonMode", "off"},      {"randomEvents", false},
              {"position", "custom"},    {"x", x},                   {"y", 200},
              {"teamId", teamId},        {"teamMemberId", memberId}, {"teamTokenProtected", base64(*sealed)},
              {"teamName", "Crew"},      {"teamDisplayName", name}};
    writeFile(p.configDir() + "\\config.json", c.dump(2) + "\n");
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
    child = p.childPid();
  }
  std::string shown() { return readFile(texts); }
  bool showsText(const std::string& text) { return shown().find(text) != std::string::npos; }
  bool barShows(const std::string& name) { return ("\n" + shown() + "\n").find("\n" + name + "\n") != std::string::npos; }
  HWND visible(const char* cls) { return visibleWindowOf(child, cls); }
};

// The mascot's body in r: the middle of the row with the most fur (teal or orange). The middle of
// all fur pixels is not on it while the mascot holds a note up or a mate's figure shows beside it.
std::optional<POINT> bodyIn(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return std::nullopt;
  std::vector<uint32_t> px = pngio::grabScreen(r.left, r.top, w, h);
  int best = -1, most = 0;
  int64_t sum = 0;
  for (int y = 0; y < h; y++) {
    int n = 0;
    int64_t sx = 0;
    for (int x = 0; x < w; x++) {
      uint32_t c = px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
      if (c == 0xDE7A58 || c == 0x3FC1BF) {
        n++;
        sx += x;
      }
    }
    if (n > most) best = y, most = n, sum = sx;
  }
  if (most < 12) return std::nullopt;
  return POINT{LONG(r.left + sum / most), LONG(r.top + best)};
}

// A's mascot in the panel, grabbed and swung hard to the left: it leaves over the screen's edge.
void flingLeft(Desk& a) {
  PostMessageW(a.msg, WM_HOTKEY, 163, 0);  // the mouse-mode key: the panel takes the mouse
  ASSERT_TRUE(waitFor([&] { return !clickThrough(a.panel); }, 30s)) << "mouse mode did not take the mouse";
  std::optional<POINT> figure, last;
  ASSERT_TRUE(waitFor([&] {
    last = figure;
    RECT head = rectOf(a.panel);
    InflateRect(&head, -6, -6);
    head.right = head.left + 60;
    head.bottom = head.top + 90;
    figure = bodyIn(head);
    if (figure && last && figure->x == last->x && figure->y == last->y) return true;
    pause(300ms);
    return false;
  }, 30s)) << "no figure in the panel";
  POINT at = *figure;
  mouseAt(at, 0);
  pause(200ms);
  // From the press on, the input carries the times of a quick hand: on a busy machine this thread
  // may send it much slower than that.
  DWORD t = GetTickCount();
  mouseAt(at, MOUSEEVENTF_LEFTDOWN, t);
  pause(100ms);
  t += 100;
  for (int i = 0; i < 4; i++) {  // the grab: a few slow steps
    at.x -= 20;
    mouseAt(at, 0, t += 60);
    pause(60ms);
  }
  // The swing, still moving when let go in the middle of the screen, away from the desktop's
  // icons (the Recycle Bin would take the mascot).
  for (int i = 0; i < 6; i++) {
    at.x -= 100;
    at.y += 40;
    mouseAt(at, 0, t += 15);
    pause(15ms);
  }
  mouseAt(at, MOUSEEVENTF_LEFTUP, t + 1);
  PostMessageW(a.msg, WM_HOTKEY, 163, 0);  // mouse mode off again
}

// The parcel's bytes: two chunks of the upload, no run of equal bytes.
std::string parcelBytes() {
  std::string s(5 * (size_t(1) << 20) + 7, '\0');
  for (size_t i = 0; i < s.size(); i++) s[i] = char((i * 131 + i / 977) & 0xFF);
  return s;
}

// A file dropped on A's panel from outside Wine, as a file manager drops it; the panel takes the
// mouse meanwhile.
void dropOnPanel(Desk& a, const std::string& unixPath) {
  PostMessageW(a.msg, WM_HOTKEY, 163, 0);
  ASSERT_TRUE(waitFor([&] { return !clickThrough(a.panel); }, 30s)) << "mouse mode did not take the mouse";
  RECT r = rectOf(a.panel);
  PROCESS_INFORMATION pi{};
  std::string out = share().unix + "/drop.log";
  ASSERT_TRUE(startUnix(std::string(ORVISK_BUILD_UNIX) + "/xdnddrop " + std::to_string((r.left + r.right) / 2) + " " +
                            std::to_string((r.top + r.bottom) / 2) + " '" + unixPath + "' >" + out + " 2>&1",
                        pi));
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  EXPECT_TRUE(waitFor([&] { return a.showsText("Bereit zum Werfen: Datei"); }, 60s))
      << "the drop was not packed:\n" << a.shown() << "\ndrop: " << readFile(winPath(out));
  PostMessageW(a.msg, WM_HOTKEY, 163, 0);
  ASSERT_TRUE(waitFor([&] { return clickThrough(a.panel); }, 30s)) << "mouse mode stayed on";
}

// The multi-line edit among the window's children (the Post section's note).
HWND noteField(HWND settings) {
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

// A note for the next throw, as a user gives it: the menu's courier row opens the Post section,
// the note is typed into its field, the window is closed again.
void packNote(Desk& a, const std::wstring& note) {
  int before = heightOf(a.panel);
  PostMessageW(a.msg, WM_HOTKEY, hotkeyMain, 0);
  ASSERT_TRUE(waitFor([&] { return heightOf(a.panel) != before && a.showsText("Notiz/Datei mitgeben …"); }, 30s))
      << a.shown();
  // The courier's rows come first; the leaderboard's row before them once the team has one.
  PostMessageW(a.msg, WM_HOTKEY, a.showsText("🏆 Rangliste  ›") ? hotkeyDigit1 + 1 : hotkeyDigit1, 0);
  HWND w = nullptr;
  ASSERT_TRUE(waitFor([&] { return (w = a.visible("OrviskSettings")) != nullptr; }, 30s)) << a.p.log();
  RECT wr = rectOf(w), work = primaryWork();
  SetWindowPos(w, nullptr, 20, work.top + 10, wr.right - wr.left, work.bottom - work.top - 20,
               SWP_NOZORDER | SWP_NOACTIVATE);
  HWND field = nullptr;
  ASSERT_TRUE(waitFor([&] { return (field = noteField(w)) != nullptr; }, 30s)) << "no note field shown";
  // Typed as its keyboard messages arrive (no window manager hands the focus over here).
  for (wchar_t ch : note) PostMessageW(field, WM_CHAR, ch, 1);
  EXPECT_TRUE(waitFor([&] { return a.showsText("Bereit zum Werfen: Notiz"); }, 30s)) << a.shown();
  PostMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(waitFor([&] { return a.visible("OrviskSettings") == nullptr; }, 30s)) << "the settings stayed open";
}

// The events A and B sent at once; with `holds`, only one whose text also holds that.
bool emitted(fakes::FakeTeam& team, const std::string& type, const std::string& textStart, const std::string& from,
             const std::string& to, const std::string& holds = "") {
  for (auto& q : team.requests("emit")) {
    if (q["memberId"] != from || q["event"]["type"] != type || q["event"]["target"] != to) continue;
    std::string text = q["event"]["text"].get<std::string>();
    if (text.rfind(textStart, 0) == 0 && text.find(holds) != std::string::npos) return true;
  }
  return false;
}

// How many throws from `from` to `to` carried a parcel or a note.
size_t parcelThrows(fakes::FakeTeam& team, const std::string& from, const std::string& to) {
  size_t n = 0;
  for (auto& q : team.requests("emit"))
    if (q["memberId"] == from && q["event"]["type"] == "throw" && q["event"]["target"] == to &&
        q["event"]["text"].get<std::string>().find("|f:") != std::string::npos)
      n++;
  return n;
}

}  // namespace

TEST(VisitE2E, AMascotFlungToAMateVisitsAndComesHome) {
  ASSERT_TRUE(share().reset(secondPrefix()));
  fakes::FakeTeamServer fake;
  fake.team.setHoldMs(20000);
  json made =
      fake.team.post({{"action", "create"}, {"teamName", "Crew"}, {"name", "Ximena"}, {"look", json::object()}});
  ASSERT_TRUE(made.value("ok", false)) << made.dump();
  std::string teamId = made["teamId"], aId = made["memberId"], code = made["code"];
  json joined = fake.team.post({{"action", "join"}, {"code", code}, {"name", "Quirin"}, {"look", json::object()}});
  ASSERT_TRUE(joined.value("ok", false)) << joined.dump();
  std::string bId = joined["memberId"];

  Desk a;
  a.start(fake.base(), teamId, aId, made["token"], "Ximena", 1500);
  if (HasFatalFailure()) return;

  std::string build = ORVISK_BUILD_UNIX;
  PROCESS_INFORMATION second{};
  ASSERT_TRUE(startUnix("ORVISK_WINEPREFIX=" + secondPrefix() + " ORVISK_VISIT_E2E=1 ORVISK_VISIT_E2E_SHARE=" +
                            shareName() + " ORVISK_VISIT_E2E_BASE=" + fake.base() + " ORVISK_VISIT_E2E_TEAM=" + teamId +
                            " ORVISK_VISIT_E2E_ID=" + bId +
                            " ORVISK_VISIT_E2E_TOKEN=" + joined["token"].get<std::string>() + " exec " + build +
                            "/wine-run " + build + "/test_e2e.exe --gtest_filter=VisitE2E.SecondProgram >" +
                            share().unix + "/second.log 2>&1",
                        second));
  // The first start of the second prefix boots it: minutes on a busy machine.
  ASSERT_TRUE(waitFor([&] { return a.barShows("Quirin"); }, 600s)) << "A never saw B:\n"
                                                                   << secondLog();
  ASSERT_TRUE(waitFor([&] { return share().flagged("ready"); }, 120s)) << secondLog();

  // The fling: A's walker shows while it flies, then the mascot is away at B's.
  flingLeft(a);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor([&] { return emitted(fake.team, "throw", "left|" + aId + "|t:", aId, bId); }, 30s))
      << "A threw nothing to B; members " << json(fake.team.team(teamId)->members.size()) << ", A's texts:\n"
      << a.shown() << "\nlog:\n" << a.p.log();
  EXPECT_TRUE(waitFor([&] { return a.visible("OrviskWalker") == nullptr; }, 10s)) << "A's walker stayed";
  EXPECT_TRUE(waitFor([&] { return a.shown().find("ist zu Besuch bei Quirin") != std::string::npos; }, 30s))
      << a.shown();
  EXPECT_TRUE(waitFor([&] { return share().flagged("guest"); }, 60s)) << "no guest on B:\n" << secondLog();

  // The guest rests and walks off; B tells A, and A's mascot comes home.
  EXPECT_TRUE(waitFor([&] { return emitted(fake.team, "prank", "cmd:left|", bId, aId); }, 90s))
      << secondLog();
  EXPECT_TRUE(waitFor([&] { return a.visible("OrviskWalker") != nullptr; }, 30s)) << "A's mascot never came back";
  EXPECT_TRUE(waitFor([&] { return a.shown().find("ist zu Besuch bei") == std::string::npos; }, 30s));
  EXPECT_TRUE(waitFor([&] { return a.visible("OrviskWalker") == nullptr; }, 90s)) << "A's mascot never got home";

  // A file dropped on A's panel rides the next fling; it comes to B by paper plane.
  std::string bytes = parcelBytes();
  writeFile(share().path("Zahlen Q3.bin"), bytes);
  dropOnPanel(a, share().unix + "/Zahlen Q3.bin");
  if (HasFatalFailure()) return;
  share().flag("parcel");
  flingLeft(a);
  if (HasFatalFailure()) return;
  // The throw that carries the parcel (the first fling's throw carried none).
  ASSERT_TRUE(waitFor([&] { return emitted(fake.team, "throw", "left|" + aId + "|t:", aId, bId, "|f:"); }, 30s))
      << "A threw no parcel to B; A's texts:\n" << a.shown() << "\nlog:\n" << a.p.log();
  EXPECT_TRUE(waitFor([&] { return share().flagged("saved"); }, 120s)) << "B saved nothing:\n" << secondLog();
  // Nobody sends the mascot back from a plane: it comes home when its time is up.
  EXPECT_TRUE(waitFor([&] { return a.visible("OrviskWalker") != nullptr; }, 60s)) << "A's mascot never came back";
  EXPECT_TRUE(waitFor([&] { return a.visible("OrviskWalker") == nullptr; }, 90s)) << "A's mascot never got home";

  // Once more with a note, and A stops its program while the guest is on B's screen.
  packNote(a, L"Bis gleich – bring Kekse mit!");
  if (HasFatalFailure()) return;
  share().flag("again");
  ASSERT_TRUE(waitFor([&] { return share().flagged("ready2"); }, 60s)) << secondLog();
  flingLeft(a);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor([&] { return parcelThrows(fake.team, aId, bId) >= 2; }, 30s))
      << "A threw no note to B; A's texts:\n" << a.shown() << "\nlog:\n" << a.p.log();
  // B waits up to 120 s for the guest and 60 s for its sign.
  EXPECT_TRUE(waitFor([&] { return share().flagged("guest2"); }, 180s)) << "no second guest on B:\n"
                                                                << secondLog();
  EXPECT_EQ(a.p.log().find("PANIC"), std::string::npos) << a.p.log();
  a.p.quit();
  a.p.waitExit(30s);
  share().flag("stopped");
  EXPECT_TRUE(waitFor([&] { return share().flagged("gone"); }, 120s)) << "B's guest stayed:\n" << secondLog();

  // A Unix process cannot be waited for from Wine: its log tells how it ended.
  EXPECT_TRUE(waitFor([] { return secondLog().find("[  PASSED  ] 1 test.") != std::string::npos; },
                      120s))
      << secondLog();
  if (second.hProcess) CloseHandle(second.hProcess);
  if (second.hThread) CloseHandle(second.hThread);
}

// B's side; runs only when started by the test above.
TEST(VisitE2E, SecondProgram) {
  if (envOf("ORVISK_VISIT_E2E").empty()) GTEST_SKIP() << "started by AMascotFlungToAMateVisitsAndComesHome";
  Desk b;
  b.start(envOf("ORVISK_VISIT_E2E_BASE"), envOf("ORVISK_VISIT_E2E_TEAM"), envOf("ORVISK_VISIT_E2E_ID"),
          envOf("ORVISK_VISIT_E2E_TOKEN"), "Quirin", 700);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor([&] { return b.barShows("Ximena"); }, 120s)) << b.shown();
  share().flag("ready");

  HWND guest = nullptr;
  ASSERT_TRUE(waitFor([&] { return (guest = b.visible("OrviskVisit")) != nullptr; }, 300s)) << b.p.log();
  // Resting on the floor of the work area, its greeting above it.
  RECT work = primaryWork();
  EXPECT_TRUE(waitFor([&] { return work.bottom - rectOf(guest).bottom >= 0 && work.bottom - rectOf(guest).bottom < 20; },
                      30s))
      << "guest at " << rectOf(guest).top << ".." << rectOf(guest).bottom;
  EXPECT_TRUE(pngio::saveScreen(buildPath("visit_e2e.png")));
  share().flag("guest");
  ASSERT_TRUE(waitFor([&] { return b.visible("OrviskVisit") == nullptr; }, 120s)) << "the guest never left";

  // A's file: the accept card names the mate from the team's list, and the allow key saves it.
  ASSERT_TRUE(waitFor([] { return share().flagged("parcel"); }, 300s));
  ASSERT_TRUE(waitFor([&] { return b.showsText("Datei von Ximena: Zahlen Q3.bin (5.0 MB)"); }, 120s))
      << b.shown() << b.p.log();
  // The card is taken from the screen before the key and written after it: it offers the file for
  // 15 s while the mate is about, and a PNG written on a busy machine takes much of that.
  std::vector<uint32_t> card = pngio::grabWholeScreen();
  PostMessageW(b.msg, WM_HOTKEY, hotkeyAllow, 0);
  EXPECT_TRUE(pngio::writeScreen(buildPath("courier_e2e_mate.png"), card));
  std::string saved = b.p.home.path + "\\Downloads\\Brelvo Desktop Overlay\\Zahlen Q3.bin";
  std::string want = readFile(share().path("Zahlen Q3.bin"));
  EXPECT_TRUE(waitFor([&] { return readFile(saved).size() == want.size(); }, 120s)) << b.shown() << b.p.log();
  EXPECT_TRUE(readFile(saved) == want) << "the saved bytes differ";
  EXPECT_TRUE(waitFor([&] { return !readFile(b.p.home.file("reveal.txt")).empty(); }, 30s));
  share().flag("saved");

  ASSERT_TRUE(waitFor([] { return share().flagged("again"); }, 300s));
  share().flag("ready2");
  ASSERT_TRUE(waitFor([&] { return (guest = b.visible("OrviskVisit")) != nullptr; }, 120s)) << b.p.log();
  // The guest holds A's note up: the sign's paper (COLORREF 0xE1F8FF) shows in its window.
  EXPECT_TRUE(waitFor([&] { return screenColours(rectOf(guest))[0xFFF8E1] > 200; }, 60s)) << "no sign on the guest";
  EXPECT_TRUE(pngio::saveScreen(buildPath("visit_e2e_note.png")));
  share().flag("guest2");
  ASSERT_TRUE(waitFor([] { return share().flagged("stopped"); }, 120s));
  // Nobody sends it home: it rests and walks off by itself.
  ASSERT_TRUE(waitFor([&] { return b.visible("OrviskVisit") == nullptr; }, 90s)) << "the guest stayed";
  share().flag("gone");
  EXPECT_EQ(b.p.log().find("PANIC"), std::string::npos) << b.p.log();
  b.p.quit();
  b.p.waitExit(30s);
}
