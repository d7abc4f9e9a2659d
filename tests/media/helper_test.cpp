// The media helper under the music task, played by the tests' stand-in for PowerShell: it runs while
// a media feature is wanted and is ended once both the dance and the card are switched off.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/config.h"
#include "base/wide.h"
#include "media/music.h"
#include "support/cfgscope.h"
#include "support/support.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The helper's stand-in is read only under the test switch, which the program reads once: it is on
// for this whole test program before its first test.
struct testSwitch : ::testing::Environment {
  void SetUp() override { SetEnvironmentVariableW(L"ORVISK_TEST", L"1"); }
};
const auto* registered = ::testing::AddGlobalTestEnvironment(new testSwitch);

TEST(MediaHelper, EndsWhenBothMediaFeaturesGoOff) {
  ASSERT_TRUE(testSwitchOn());
  TempAppData home(true);
  TempDir steps;
  cfgScope cfg([](Config& c) {
    c.mediaOverlay = true;
    c.noMusicDance = false;
    c.powerSave = false;
  });
  std::string scenario = "pid " + steps.file("helper.pid") + "\n";
  for (int i = 0; i < 300; i++)  // a line every 100 ms for half a minute, like the real helper's polls
    scenario += R"(print {"playing":true,"title":"Nachtfahrt","status":"Playing","app":"Spotify.exe"})"
                "\nsleep 100\n";
  ASSERT_TRUE(writeFile(steps.file("scenario.txt"), scenario));
  SetEnvironmentVariableW(L"ORVISK_MEDIA_HELPER", u16(buildPath("fake_mediahelper.exe")).c_str());
  SetEnvironmentVariableW(L"ORVISK_FAKE_MEDIA", u16(steps.file("scenario.txt")).c_str());

  musicLoop();
  ASSERT_TRUE(waitFor([&] { return !readFile(steps.file("helper.pid")).empty(); }, 30s)) << "the helper starts";
  DWORD pid = DWORD(std::stoul(readFile(steps.file("helper.pid"))));
  HANDLE helper = OpenProcess(SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(helper, nullptr);
  ASSERT_TRUE(waitFor([] {
    std::lock_guard<std::mutex> lock(musicMu);
    return music.playing;
  })) << "its lines arrive";

  // The card alone off: the dance still wants the helper.
  updateCfg([](Config* c) { c->mediaOverlay = false; }, cfgSave::later);
  EXPECT_EQ(WaitForSingleObject(helper, 1000), DWORD(WAIT_TIMEOUT));
  updateCfg([](Config* c) { c->noMusicDance = true; }, cfgSave::later);
  EXPECT_EQ(WaitForSingleObject(helper, 10000), WAIT_OBJECT_0) << "the helper runs on with both features off";
  CloseHandle(helper);

  stopMediaHelper();
  SetEnvironmentVariableW(L"ORVISK_MEDIA_HELPER", nullptr);
  SetEnvironmentVariableW(L"ORVISK_FAKE_MEDIA", nullptr);
  std::lock_guard<std::mutex> lock(musicMu);
  music = nowPlaying{};
}

}  // namespace
