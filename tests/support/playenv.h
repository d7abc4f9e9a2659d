// A private world for the game service client: temp configuration folder, the fake game service
// and a clock the test moves.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>

#include "app/playwire.h"
#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "fakes/fakeplay.h"
#include "play/play.h"
#include "support/support.h"

class PlayEnv : public ::testing::Test {
 protected:
  testsupport::TempDir appdata;
  fakes::FakePlay svc;
  // Seconds of the test clock; static so that tasks still running after a test never reach a dead fixture.
  static inline std::atomic<int64_t> nowSec{0};

  void SetUp() override {
    SetEnvironmentVariableW(L"APPDATA", u16(appdata.path).c_str());
    CreateDirectoryW(u16(appdata.path + "\\Orvisk").c_str(), nullptr);
    svc.install();
    wirePlayHooks();  // the sync sends the achievements and worn items as in the program
    nowSec = 1800000000;  // 2027-01-15 08:00 UTC
    setWallClock([] { return std::chrono::system_clock::from_time_t(time_t(nowSec.load())); });
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    resetPlaySync();
    resetCatalog();
    takeQueuedRewards();
    playTrigger.take();
    setUiLanguage("de");
  }
  void TearDown() override {
    // A purchase still answering would report into the next test.
    EXPECT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
    setWallClock(nullptr);
    setPlayWait(nullptr);
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
    takeQueuedRewards();
    setUiLanguage("de");
  }

  static void advance(int64_t seconds) { nowSec += seconds; }
  std::string cfgFile() const { return appdata.file("Orvisk\\config.json"); }
  // What a new process would find: the live record replaced by config.json.
  Config restart() {
    std::lock_guard lk(cfgMu);
    cfg = loadConfig();
    return cfg;
  }
  // Points the service at a port where nothing listens.
  static void goOffline() { SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1"); }
};
