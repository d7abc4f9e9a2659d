// The now-playing state and the keys: when the card is asked for, the toggle guard against stale
// reports, one toggle per press (the program's own key is not handled twice), the card's time,
// and the volume read where there is no audio device.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/config.h"
#include "play/achieve.h"
#include "mascot/state.h"
#include "mascot/speech.h"
#include "media/mediacard.h"
#include "media/mediaosd.h"
#include "media/music.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "win/mailbox.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// A hidden window in place of the message window: what the code posts can be read back.
struct Mailbox {
  HWND old = msgHwnd;
  Mailbox() { msgHwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); }
  ~Mailbox() {
    DestroyWindow(msgHwnd);
    msgHwnd = old;
  }
  // The event codes posted since the last call (wmRefresh and the rest are dropped).
  std::vector<int> events() {
    std::vector<int> out;
    MSG m;
    while (PeekMessageW(&m, msgHwnd, 0, 0, PM_REMOVE))
      if (m.message == wmEvent) out.push_back(int(m.wParam));
    return out;
  }
};

// Each test starts from "nothing known yet" with the card switched on and no flyout handling.
struct NowPlaying : ::testing::Test {
  TempAppData home{true};
  cfgScope cfg{[](Config& c) {
    c.mediaOverlay = true;
    c.mediaAlways = false;
    c.hideWinMediaOsd = false;
    c.noMusicDance = false;
  }};
  heldClock clock;
  Mailbox box;
  NowPlaying() {
    std::lock_guard<std::mutex> lock(musicMu);
    music = nowPlaying{};
    mediaCard.untilNs = INT64_MIN;
  }
  ~NowPlaying() override {
    std::lock_guard<std::mutex> lock(musicMu);
    music = nowPlaying{};
    mediaCard.untilNs = INT64_MIN;
  }
  bool playing() {
    std::lock_guard<std::mutex> lock(musicMu);
    return music.playing;
  }
  static mediaLine line(bool playing, const char* title = "Song") {
    mediaLine l;
    l.playing = playing;
    l.title = title;
    return l;
  }
};

TEST_F(NowPlaying, TheCardIsAskedForOnlyWhenThePlayStateChanges) {
  const struct {
    const char* what;
    bool playing;
    const char* title;
    bool card;
  } steps[] = {
      {"the first report after start", true, "Song", false},
      {"a new title while playing", true, "Other", false},
      {"a pause", false, "Other", true},
      {"still paused", false, "Other", false},
      {"resumed", true, "Other", true},
      {"stopped without a title", false, "", false},
  };
  for (const auto& s : steps) {
    setMusic(s.playing, s.title, "");
    std::vector<int> ev = box.events();
    EXPECT_EQ(std::count(ev.begin(), ev.end(), int(msgMediaCard)), s.card ? 1 : 0) << s.what;
  }
}

TEST_F(NowPlaying, WithTheCardOffANewSongIsSaidInstead) {
  updateCfg([](Config* c) { c->mediaOverlay = false; }, cfgSave::later);
  speech.text.clear();
  setMusic(true, "Lied", "Band");
  runGUIQueue();
  EXPECT_EQ(speech.text, "♪ Lied – Band");
  std::vector<int> ev = box.events();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), int(msgMediaCard)), 0);
  speech.text.clear();
  setMusic(true, "Lied", "Band");  // the same song again: nothing new to say
  runGUIQueue();
  EXPECT_EQ(speech.text, "");
}

TEST_F(NowPlaying, PlayStartAndTimeline) {
  setMusic(true, "A", "");
  steadyTime began = clock.steady();
  clock.advance(5s);
  setMusic(true, "B", "");
  {
    std::lock_guard<std::mutex> lock(musicMu);
    ASSERT_TRUE(music.playStart);
    EXPECT_EQ(*music.playStart, began) << "a new title keeps the playing phase";
  }
  setMusic(false, "B", "");
  {
    std::lock_guard<std::mutex> lock(musicMu);
    EXPECT_FALSE(music.playStart);
  }

  setTimeline(1700000000000, 10, 200);
  {
    std::lock_guard<std::mutex> lock(musicMu);
    EXPECT_EQ(*music.tlBase, wallTime(std::chrono::milliseconds(1700000000000)));
  }
  setTimeline(0, 20, 200);  // no stamp: the moment of the change
  wallTime first = clock.wall();
  {
    std::lock_guard<std::mutex> lock(musicMu);
    EXPECT_EQ(*music.tlBase, first);
  }
  clock.advance(1s);
  setTimeline(0, 20, 200);  // nothing changed: the base stays
  {
    std::lock_guard<std::mutex> lock(musicMu);
    EXPECT_EQ(*music.tlBase, first);
  }
  setTimeline(0, 21, 200);
  {
    std::lock_guard<std::mutex> lock(musicMu);
    EXPECT_EQ(*music.tlBase, clock.wall());
  }
}

// Play/pause on the card, then a line the helper printed before the app reacted.
TEST_F(NowPlaying, AStaleReportDoesNotUndoALocalToggle) {
  handleMediaLine(line(true));
  ASSERT_TRUE(playing());
  toggleMusicShown();
  EXPECT_FALSE(playing());
  clock.advance(500ms);
  handleMediaLine(line(true));
  EXPECT_FALSE(playing()) << "0.5 s after the toggle the report is older than the press";
  clock.advance(800ms);
  handleMediaLine(line(true));
  EXPECT_TRUE(playing()) << "1.3 s after it the report wins";
}

TEST_F(NowPlaying, TheHookPostsMediaKeysAndTagsItsOwn) {
  const struct {
    WPARAM msg;
    DWORD vk;
    bool own;
    int arg;
  } cases[] = {
      {WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, false, VK_MEDIA_PLAY_PAUSE},
      {WM_SYSKEYDOWN, VK_VOLUME_MUTE, false, VK_VOLUME_MUTE},
      {WM_KEYUP, VK_MEDIA_PLAY_PAUSE, false, 0},
      {WM_KEYDOWN, VK_VOLUME_MUTE - 1, false, 0},
      {WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE + 1, false, 0},
      {WM_KEYDOWN, 'A', false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(mediaKeyEvent(c.msg, c.vk, 0), c.arg) << c.vk;

  // What sendMediaKey presses comes back through the hook with the program's mark.
  static std::vector<std::pair<int, bool>> pressed;
  pressed.clear();
  auto* old = mediaKeySender;
  mediaKeySender = [](int vk, bool up) { pressed.push_back({vk, up}); };
  sendMediaKey(VK_MEDIA_NEXT_TRACK);
  mediaKeySender = old;
  EXPECT_EQ(pressed, (std::vector<std::pair<int, bool>>{{VK_MEDIA_NEXT_TRACK, false}, {VK_MEDIA_NEXT_TRACK, true}}));
}

TEST_F(NowPlaying, OnePressOneToggle) {
  setMusic(true, "Song", "");
  const struct {
    const char* what;
    int arg;
    bool toggles;
  } keys[] = {
      {"play/pause from the keyboard", VK_MEDIA_PLAY_PAUSE, true},
      {"the program's own play/pause", VK_MEDIA_PLAY_PAUSE | kOwnMediaKey, false},
      {"stop", VK_MEDIA_STOP, false},
      {"next", VK_MEDIA_NEXT_TRACK, false},
      {"volume up", VK_VOLUME_UP, false},
  };
  for (const auto& k : keys) {
    bool before = playing();
    onMediaKey(k.arg);
    EXPECT_EQ(playing() != before, k.toggles) << k.what;
    EXPECT_GT(cardLeft(clock.steady()), 3s) << k.what << ": the card shows 3.5 s";
  }

  // A click on the card's middle button toggles once and sends the key once; the hook's report of
  // that key then toggles nothing.
  static int sent = 0;
  sent = 0;
  auto* old = mediaKeySender;
  mediaKeySender = [](int vk, bool up) {
    if (vk == VK_MEDIA_PLAY_PAUSE && !up) sent++;
  };
  mediaWin.buttons = {cardRect{10, 10, 20, 20}, cardRect{30, 5, 50, 25}, cardRect{60, 10, 70, 20}};
  bool before = playing();
  EXPECT_TRUE(mediaClick(50, 25)) << "the right and bottom edges count";
  onMediaKey(VK_MEDIA_PLAY_PAUSE | kOwnMediaKey);
  EXPECT_EQ(sent, 1);
  EXPECT_NE(playing(), before);
  EXPECT_FALSE(mediaClick(25, 15)) << "between two buttons";
  mediaWin.buttons = {};
  EXPECT_FALSE(mediaClick(0, 0)) << "a hidden card hits nothing";
  mediaKeySender = old;
  EXPECT_EQ(sent, 1);
}

// A held media key repeats about 30 times a second: the flyout is hidden again after the keys
// without a thread per repeat.
TEST_F(NowPlaying, AHeldKeyHidesTheFlyoutWithoutAThreadPerRepeat) {
  updateCfg([](Config* c) { c->hideWinMediaOsd = true; }, cfgSave::later);
  int before = threadCount();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 20; i++) onMediaKey(VK_VOLUME_UP);
  EXPECT_LE(threadCount(), before + 1) << "threads started for the repeats";
  int hides = 0;
  EXPECT_TRUE(waitFor([&] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd == msgHwnd && m.message == wmEvent) {
        hides += m.wParam == WPARAM(msgHideFlyout);
      } else {
        DispatchMessageW(&m);
      }
    }
    return hides >= 3;
  }, 5s)) << "the flyout is hidden again after the keys";
  updateCfg([](Config* c) { c->hideWinMediaOsd = false; }, cfgSave::later);
}

// More than 20 s of one playing phase while the mascot dances unlocks "dancer"; the run asks once,
// so a second phase after the unlock was undone asks nothing.
TEST_F(NowPlaying, TwentySecondsOfDancingUnlockTheDancerOnce) {
  mascotRecord keep = mascot;
  mascot = mascotRecord{};
  updateCfg([](Config* c) { c->achievements = ""; }, cfgSave::later);
  auto dance = [] {
    petFX fx;
    int pose = 0;
    danceFx(fx, pose, 0);
    return pose;
  };
  setMusic(true, "Song", "");
  clock.advance(19s);
  EXPECT_NE(dance(), 0) << "it dances";
  EXPECT_FALSE(hasAch("dancer", getCfg())) << "19 s";
  clock.advance(2s);
  dance();
  EXPECT_TRUE(hasAch("dancer", getCfg())) << "21 s";

  updateCfg([](Config* c) { c->achievements = ""; }, cfgSave::later);
  setMusic(false, "Song", "");
  setMusic(true, "Song", "");
  clock.advance(25s);
  dance();
  EXPECT_FALSE(hasAch("dancer", getCfg())) << "asked once per run";
  setMusic(false, "", "");
  runGUIQueue();  // the unlock's toast
  mascot = keep;
}

TEST_F(NowPlaying, HowLongTheCardShows) {
  EXPECT_FALSE(mediaCardVisible());
  showMediaCard(4000ms);
  showMediaCard(3000ms);
  clock.advance(3500ms);
  EXPECT_TRUE(mediaCardVisible()) << "a shorter request never shortens a longer one";
  clock.advance(600ms);
  EXPECT_FALSE(mediaCardVisible());

  updateCfg([](Config* c) { c->mediaAlways = true; }, cfgSave::later);
  setMusic(true, "Song", "");
  EXPECT_TRUE(mediaCardVisible()) << "always while a titled song plays";
  setMusic(true, "", "");
  EXPECT_FALSE(mediaCardVisible()) << "not without a title";

  updateCfg([](Config* c) { c->mediaOverlay = false; }, cfgSave::later);
  setMusic(true, "Song", "");
  showMediaCard(4000ms);
  EXPECT_FALSE(mediaCardVisible()) << "switched off, nothing shows the card";
}

// Wine has no Core Audio device: the read says so, and the card leaves out its volume row.
TEST(Volume, WithoutAnAudioDeviceTheReadFails) {
  HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  double v = -1;
  bool muted = false;
  EXPECT_FALSE(readEndpointVolume(v, muted)) << "Wine's test prefix has an audio device now: " << v;
  EXPECT_EQ(v, -1) << "a failed read leaves the value";
  if (SUCCEEDED(init)) CoUninitialize();
}

}  // namespace
