// The media card in the real program, fed by the tests' stand-in for PowerShell: the helper gets
// a script whose art path (in a folder named with a typographic quote) is quoted soundly, its
// lines bring up the card and keep it while the song plays (screenshot "media_e2e.png" in the build
// folder), a click on pause sends the key once and shows the paused state, the card then goes,
// and the helper ends with the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "base/wide.h"
#include "media/cardrules.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

int playPauseDowns = 0;

LRESULT CALLBACK countKeys(int code, WPARAM msg, LPARAM lp) {
  auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
  if (code >= 0 && msg == WM_KEYDOWN && k->vkCode == VK_MEDIA_PLAY_PAUSE) playPauseDowns++;
  return CallNextHookEx(nullptr, code, msg, lp);
}

void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

COLORREF screenAt(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

TEST(MediaCard, FakeHelperShowsTheCardAndPauseSendsTheKeyOnce) {
  OrviskProcess p;
  TempDir steps;
  // A user name with a typographic apostrophe, which PowerShell reads as a quote.
  std::string appData = p.home.path + "\\O\xE2\x80\x99Neil\\AppData";
  std::string cfgDir = appData + "\\Orvisk";
  std::filesystem::create_directories(std::filesystem::u8path(cfgDir));
  writeFile(cfgDir + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                                          ",\n  \"mediaOverlay\": true,\n  \"mediaAlways\": true,\n  \"mediaArt\": true\n}\n");
  const std::string playing = R"(print {"playing":true,"title":"Nachtfahrt","artist":"Die Lichter",)"
                              R"("status":"Playing","app":"Spotify.exe","pos":75,"end":200,"upd":0,"art":0})";
  writeFile(steps.file("scenario.txt"), "pid " + steps.file("helper.pid") + "\n" +
                                            "script " + steps.file("script.ps1") + "\n" +
                                            R"(print {"playing":false,"title":"Nachtfahrt","app":"Spotify.exe"})" +
                                            "\nprint not json\n" + playing + "\nforever\n");
  p.env["APPDATA"] = appData;
  p.env["ORVISK_MEDIA_HELPER"] = buildPath("fake_mediahelper.exe");
  p.env["ORVISK_FAKE_MEDIA"] = steps.file("scenario.txt");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitPanel(), nullptr) << readFile(cfgDir + "\\overlay.log");

  // The script the helper was given: the program's id and the art path inside single quotes,
  // its typographic quote doubled.
  ASSERT_TRUE(waitFor([&] { return !readFile(steps.file("script.ps1")).empty(); }, 30s))
      << readFile(cfgDir + "\\overlay.log");
  std::string script = readFile(steps.file("script.ps1"));
  EXPECT_NE(script.find("$parentPid = " + std::to_string(p.childPid())), std::string::npos);
  EXPECT_NE(script.find("'" + p.home.path + "\\O\xE2\x80\x99\xE2\x80\x99Neil\\AppData\\Orvisk\\media-art.img'"),
            std::string::npos);

  // Paused, then playing: the card comes up.
  HWND card = nullptr;
  ASSERT_TRUE(waitFor([&] { return (card = visibleWindowOf(p.childPid(), "OrviskMedia")) != nullptr; }, 30s))
      << readFile(cfgDir + "\\overlay.log");
  RECT r{};
  ASSERT_TRUE(waitFor([&] {  // risen into its place: fully faded in
    RECT a = rectOf(card);
    pause(100ms);
    r = rectOf(card);
    return a.top == r.top && a.bottom - a.top > 60;
  }, 10s));
  EXPECT_TRUE(pngio::saveScreen(buildPath("media_e2e.png")));

  // A click on the middle button (pause while playing).
  cardButtons b = mediaButtonRects(mediaCardLayout("", 1.0, r.right - r.left, true, 15), r.right - r.left, 1.0);
  POINT mid{r.left + (b[1].left + b[1].right) / 2, r.top + (b[1].top + b[1].bottom) / 2};
  // This thread's key hook sits in the chain before the program's: Windows waits on it, so from
  // here on every wait keeps its messages moving.
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, countKeys, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  auto pumpFor = [](std::chrono::milliseconds d) {
    waitFor([] {
      pump();
      return false;
    }, d);
  };
  // The card takes the mouse: hovering the button lightens its disc.
  COLORREF idle = screenAt(mid.x - 8, mid.y);
  ASSERT_TRUE(waitFor([&] {
    pump();
    mouseAt(mid);
    return screenAt(mid.x - 8, mid.y) != idle;
  }, 5s));
  mouseAt(mid, MOUSEEVENTF_LEFTDOWN);
  pumpFor(50ms);
  mouseAt(mid, MOUSEEVENTF_LEFTUP);
  waitFor([&] {
    pump();
    return playPauseDowns > 0;
  }, 5s);
  // Nothing more comes: one press, one key.
  waitFor([&] {
    pump();
    return playPauseDowns > 1;
  }, 1500ms);
  EXPECT_EQ(playPauseDowns, 1);
  // The card shows the paused state: a play triangle covers the button's middle, which the pause
  // glyph leaves free. Toggled twice, it would show pause again.
  EXPECT_TRUE(waitFor([&] {
    pump();
    return screenAt(mid.x, mid.y) != screenAt(mid.x - 8, mid.y);
  }, 5s)) << "the middle button still shows pause";
  UnhookWindowsHookEx(hook);

  // Paused, "always" no longer holds it: the card goes a few seconds after the last touch.
  mouseAt(POINT{r.left - 200 > 0 ? r.left - 200 : r.right + 200, r.bottom + 200});
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(card); }, 15s));

  // The helper ends with the program.
  DWORD helperPid = DWORD(std::stoul("0" + readFile(steps.file("helper.pid"))));
  ASSERT_NE(helperPid, 0u);
  HANDLE helper = OpenProcess(SYNCHRONIZE, FALSE, helperPid);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(WaitForSingleObject(helper, 0), DWORD(WAIT_TIMEOUT)) << "the helper runs while the program does";
  ASSERT_TRUE(p.quit());
  EXPECT_TRUE(p.waitExit(30s).has_value());
  EXPECT_EQ(WaitForSingleObject(helper, 10000), WAIT_OBJECT_0) << "the helper outlived the program";
  CloseHandle(helper);
  std::string log = readFile(cfgDir + "\\overlay.log");
  EXPECT_EQ(log.find("PANIC"), std::string::npos) << log;
  EXPECT_EQ(log.find("Hilfsprogramm startet nicht"), std::string::npos) << log;
}

}  // namespace

// Wine has no media session API (its PowerShell is a stub) and no Core Audio device: the helper
// starts and says nothing, the card stays hidden, and nothing is logged again and again.
TEST(MediaCard, WithoutMediaSessionTheCardStaysHiddenQuietly) {
  OrviskProcess p;
  writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                                                 ",\n  \"mediaOverlay\": true,\n  \"mediaAlways\": true\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitPanel(), nullptr) << p.log();
  // The task wrote the script and started the helper.
  ASSERT_TRUE(waitFor([&] { return !readFile(p.configDir() + "\\media-helper.ps1").empty(); }, 30s)) << p.log();
  EXPECT_FALSE(waitFor([&] { return visibleWindowOf(p.childPid(), "OrviskMedia") != nullptr; }, 5s));
  std::string log = p.log();
  size_t lines = 0;
  for (size_t at = log.find("musik: "); at != std::string::npos; at = log.find("musik: ", at + 1)) lines++;
  EXPECT_LE(lines, 1u) << log;
  ASSERT_TRUE(p.quit());
  EXPECT_TRUE(p.waitExit(30s).has_value());
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
}
