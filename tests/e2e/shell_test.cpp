#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "win/win32.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(Shell, StartsAndQuitsCleanly) {
  OrviskProcess p;
  ASSERT_TRUE(p.start());
  HWND msg = p.waitMsgWindow();
  ASSERT_NE(msg, nullptr) << "no message window; log:\n" << p.log();
  DWORD child = p.childPid();
  ASSERT_NE(child, 0u);
  // Start-up makes the message window first and the panel a moment later.
  EXPECT_TRUE(waitFor([&] { return !windowsOf(child, "OrviskWnd").empty(); }, 60s)) << p.log();
  // The loaded configuration is written back once, into the temp folder.
  EXPECT_TRUE(waitFor([&] { return !readFile(p.configDir() + "\\config.json").empty(); }));

  HANDLE ch = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, child);
  ASSERT_TRUE(p.quit());
  auto code = p.waitExit(60s);
  ASSERT_TRUE(code.has_value()) << "supervisor still runs";
  EXPECT_EQ(*code, 0u);
  ASSERT_EQ(WaitForSingleObject(ch, 10000), WAIT_OBJECT_0);
  DWORD cc = 99;
  GetExitCodeProcess(ch, &cc);
  CloseHandle(ch);
  EXPECT_EQ(cc, 0u);
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
}

TEST(Shell, SecondInstanceSaysSoAndEndsWithZero) {
  OrviskProcess first;
  ASSERT_TRUE(first.start());
  ASSERT_NE(first.waitMsgWindow(), nullptr) << first.log();

  OrviskProcess second;
  ASSERT_TRUE(second.start({}, &first));
  // The second child shows the "already running" box; press its button.
  HWND box = nullptr;
  DWORD secondChild = 0;
  ASSERT_TRUE(waitFor(
      [&] {
        secondChild = second.childPid();
        if (!secondChild) return false;
        auto w = windowsOf(secondChild, "#32770");
        if (w.empty()) return false;
        box = w.front();
        return !dialogText(box).empty();  // its text comes a moment after the window
      },
      60s));
  EXPECT_NE(dialogText(box).find("läuft bereits (siehe Tray-Icon unten rechts)."), std::string::npos)
      << dialogText(box);
  EXPECT_TRUE(windowsOf(secondChild, "OrviskMsg").empty());
  // Held while the box still shows: once the child and its supervisor are gone, its id may name
  // nothing or another process.
  HANDLE ch = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, secondChild);
  ASSERT_NE(ch, nullptr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  auto code = second.waitExit(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_EQ(WaitForSingleObject(ch, 10000), WAIT_OBJECT_0);
  DWORD cc = 99;
  GetExitCodeProcess(ch, &cc);
  CloseHandle(ch);
  EXPECT_EQ(cc, 0u);

  // The first copy is undisturbed and still quits cleanly.
  ASSERT_TRUE(IsWindow(first.waitMsgWindow(5s)));
  ASSERT_TRUE(first.quit());
  EXPECT_EQ(first.waitExit(60s).value_or(99), 0u);
}

TEST(Shell, InstallAndUninstallQuietly) {
  OrviskProcess p;
  writeFile(p.configDir() + "\\config.json", "{\n  \"port\": " + std::to_string(p.port) + "\n}\n");
  ASSERT_TRUE(p.start({"--install", "--quiet"}));
  ASSERT_EQ(p.waitExit(60s).value_or(99), 0u) << p.log();
  EXPECT_TRUE(childPids(p.pid()).empty());
  std::string settings = readFile(p.claudeDir() + "\\settings.json");
  EXPECT_NE(settings.find("/orvisk/hook"), std::string::npos) << settings;
  EXPECT_NE(settings.find(std::to_string(p.port)), std::string::npos);
  std::string config = readFile(p.configDir() + "\\config.json");
  EXPECT_NE(config.find("\"hooksAsked\": true"), std::string::npos) << config;

  OrviskProcess u;
  u.env = p.env;
  ASSERT_TRUE(u.start({"/uninstall", "--quiet"}, &p));
  ASSERT_EQ(u.waitExit(60s).value_or(99), 0u) << p.log();
  EXPECT_EQ(readFile(p.claudeDir() + "\\settings.json").find("/orvisk/hook"), std::string::npos);
}

TEST(Shell, InstallWordMustComeFirst) {
  OrviskProcess p;
  // "--quiet --install": no install; the program starts as usual under its supervisor.
  ASSERT_TRUE(p.start({"--quiet", "--install"}));
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  EXPECT_EQ(readFile(p.claudeDir() + "\\settings.json").find("/orvisk/hook"), std::string::npos);
  ASSERT_TRUE(p.quit());
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);
}

TEST(Shell, CrashedChildIsRestarted) {
  OrviskProcess p;
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  DWORD first = p.childPid();
  HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first);
  ASSERT_NE(h, nullptr);
  TerminateProcess(h, 3);
  WaitForSingleObject(h, 10000);
  CloseHandle(h);
  // A new child with its own message window, and the restart in the log.
  ASSERT_TRUE(waitFor(
      [&] {
        DWORD c = p.childPid();
        return c && c != first && !windowsOf(c, "OrviskMsg").empty();
      },
      60s))
      << p.log();
  EXPECT_NE(p.log().find("Supervisor: Overlay beendet mit Code 3 nach "), std::string::npos) << p.log();
  ASSERT_TRUE(p.quit());
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);
}

// A backup or sync tool holds config.json without sharing while the program starts: it runs on
// defaults, asks nothing, and the user's file keeps its bytes through start-up and shutdown.
TEST(Shell, LockedConfigKeepsItsBytes) {
  OrviskProcess p;
  std::string path = p.configDir() + "\\config.json";
  const std::string text = "{\n  \"hooksAsked\": true,\n  \"mascotName\": \"Kiki\",\n  \"port\": " +
                           std::to_string(p.port) + "\n}\n";
  ASSERT_TRUE(writeFile(path, text));
  HANDLE lock = CreateFileW(u16(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(p.start());
  HWND msg = p.waitMsgWindow();
  ASSERT_NE(msg, nullptr) << "no message window; log:\n" << p.log();
  EXPECT_TRUE(waitFor([&] { return p.log().find("config.json could not be read") != std::string::npos; }))
      << p.log();
  // The tool lets go after start-up; the save at shutdown must still leave the file alone.
  CloseHandle(lock);
  ASSERT_TRUE(p.quit());
  EXPECT_TRUE(p.waitExit(60s).has_value()) << "supervisor still runs";
  EXPECT_EQ(readFile(path), text);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(path + ".tmp")));
}
