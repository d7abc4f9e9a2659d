// The synthesised sounds: WAV bytes, the styles' tune changes, the per-event switches, the
// "windows" beeps and the cache, all through a player of the test's own (nothing is heard).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/config.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "win/sound.h"
#include "win/tunes.h"

namespace {

uint32_t u32At(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t u16At(const std::string& b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
size_t samplesOf(const std::string& wav) { return (wav.size() - 44) / 2; }

TEST(Tunes, DoneInCuteAtSeventyPercent) {
  std::string wav = makeTune(*tuneFor("done"), "cute", 0.7);
  // 90, 90 and 160 ms, each cut to whole samples on its own: 1984 + 1984 + 3528
  EXPECT_EQ(samplesOf(wav), 7496u);
  EXPECT_EQ(wav.size(), 15036u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(u32At(wav, 4), 15028u);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32At(wav, 16), 16u);
  EXPECT_EQ(u16At(wav, 20), 1);  // PCM
  EXPECT_EQ(u16At(wav, 22), 1);  // mono
  EXPECT_EQ(u32At(wav, 24), 22050u);
  EXPECT_EQ(u32At(wav, 28), 44100u);
  EXPECT_EQ(u16At(wav, 32), 2);
  EXPECT_EQ(u16At(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(u32At(wav, 40), 2 * 7496u);
  EXPECT_EQ(u16At(wav, 44), 0) << "the attack starts from silence";
}

TEST(Tunes, StylesChangeTheTune) {
  static const struct {
    const char* name;
    const char* style;
    size_t samples;
    std::vector<note> same;  // renders to the same bytes, when given
  } cases[] = {
      // the whole tune becomes its first sounding note, 70 ms long (1543.5 samples, cut)
      {"permission", "minimal", 1543, {{880, 70}}},
      {"remind", "minimal", 1543, {{1175, 70}}},
      {"poke", "minimal", 1543, {{500, 70, 900}}},
      // sounding notes last 1.5 times as long, rests stay: 3 × 2646 + 7938
      {"achievement", "bells", 15876, {}},
      {"permission", "bells", 3969 + 882 + 5953, {}},
      {"achievement", "cute", 1764 * 3 + 5292, {}},
      {"boom", "retro", 1984 + 441 + 3528, {}},
  };
  for (const auto& c : cases) {
    std::string wav = makeTune(*tuneFor(c.name), c.style, 1.0);
    EXPECT_EQ(samplesOf(wav), c.samples) << c.name << " in " << c.style;
    if (!c.same.empty()) {
      EXPECT_EQ(wav, makeTune(c.same, c.style, 1.0)) << c.name << " in " << c.style;
    }
  }
}

TEST(Tunes, EverySoundStaysInsideSixteenBits) {
  for (const char* name : {"done", "permission", "question", "oops", "error", "achievement", "visit", "remind",
                           "hello", "poke", "pet", "feed", "throw", "land", "walk", "rocket", "boom"}) {
    ASSERT_NE(tuneFor(name), nullptr) << name;
    for (const char* style : {"cute", "retro", "soft", "bells", "kalimba", "bubbles", "synth", "minimal", "odd"}) {
      std::string wav = makeTune(*tuneFor(name), style, 1.0);
      int peak = 0;
      for (size_t i = 0; i < samplesOf(wav); i++) peak = std::max(peak, std::abs(int(int16_t(u16At(wav, 44 + 2 * i)))));
      EXPECT_LE(peak, 14300) << name << " in " << style;
      EXPECT_GT(peak, 1000) << name << " in " << style << " is heard";
    }
  }
  EXPECT_EQ(tuneFor("nothing"), nullptr);
  // an unknown style sounds like "cute"
  EXPECT_EQ(makeTune(*tuneFor("hello"), "odd", 0.5), makeTune(*tuneFor("hello"), "cute", 0.5));
}

// The live configuration for one test, and a player that records instead of playing.
struct SoundTest : ::testing::Test {
  testsupport::cfgScope keep;
  std::vector<soundOut> played;
  void SetUp() override { setSoundPlayer([this](const soundOut& s) { played.push_back(s); }); }
  void TearDown() override { setSoundPlayer(nullptr); }
  void set(const std::function<void(Config&)>& f) {
    std::lock_guard lk(cfgMu);
    f(cfg);
  }
};

TEST_F(SoundTest, WindowsStyleBeepsByKind) {
  set([](Config& c) {
    c.soundStyle = "windows";
    c.volume = 70;
  });
  static const struct {
    const char* name;
    unsigned beep;
  } cases[] = {
      {"error", MB_ICONEXCLAMATION}, {"remind", MB_ICONEXCLAMATION}, {"question", MB_ICONEXCLAMATION},
      {"permission", MB_ICONEXCLAMATION},
      {"poke", MB_ICONASTERISK},  // no system sound of its own: the asterisk
      {"done", MB_ICONASTERISK},       {"nothing", MB_ICONASTERISK},  // beeps even without a tune
  };
  for (const auto& c : cases) {
    played.clear();
    playSoundOpt(c.name, true);
    ASSERT_EQ(played.size(), 1u) << c.name;
    EXPECT_EQ(played[0].beep, c.beep) << c.name;
    EXPECT_EQ(played[0].wav, nullptr) << c.name;
  }
}

TEST_F(SoundTest, SwitchesAndVolumeSilence) {
  static const struct {
    const char* what;
    std::function<void(Config&)> cfg;
    const char* name;
    bool forced;
    bool plays;
  } cases[] = {
      {"done is off by default", [](Config&) {}, "done", false, false},
      {"the preview plays it", [](Config&) {}, "done", true, true},
      {"done switched on", [](Config& c) { c.soundOnDone = true; }, "done", false, true},
      {"remind follows the permission switch", [](Config& c) { c.soundOnPermission = false; }, "remind", false,
       false},
      {"mascot noises", [](Config& c) { c.soundMascot = false; }, "land", false, false},
      {"rocket follows visits", [](Config& c) { c.soundVisit = false; }, "rocket", false, false},
      {"oops has no switch", [](Config& c) { c.soundError = false; }, "oops", false, true},
      {"volume 0", [](Config& c) { c.volume = 0; }, "error", true, false},
      {"volume 0 beeps neither",
       [](Config& c) {
         c.volume = 0;
         c.soundStyle = "windows";
       },
       "error", true, false},
      {"no tune", [](Config&) {}, "nothing", true, false},
  };
  for (const auto& c : cases) {
    set([&](Config& x) {
      x = keep.saved;
      x.soundStyle = "cute";
      x.volume = 70;
      x.soundOnDone = false;
      c.cfg(x);
    });
    played.clear();
    playSoundOpt(c.name, c.forced);
    EXPECT_EQ(played.size(), c.plays ? 1u : 0u) << c.what;
  }
}

TEST_F(SoundTest, RenderedOncePerNameVolumeAndStyle) {
  set([](Config& c) {
    c.soundStyle = "kalimba";
    c.volume = 100;
    c.soundMascot = true;
  });
  playSoundOpt("poke", false);
  playSoundOpt("poke", false);
  ASSERT_EQ(played.size(), 2u);
  ASSERT_NE(played[0].wav, nullptr);
  EXPECT_EQ(played[0].wav, played[1].wav) << "the second play takes the cached file";
  // the mascot's noises play at 70 % of the volume
  EXPECT_EQ(*played[0].wav, makeTune(*tuneFor("poke"), "kalimba", 0.7));
  set([](Config& c) { c.volume = 99; });
  playSoundOpt("poke", false);
  set([](Config& c) { c.soundStyle = "retro"; });
  playSoundOpt("poke", false);
  ASSERT_EQ(played.size(), 4u);
  EXPECT_NE(played[2].wav, played[0].wav);
  EXPECT_NE(played[3].wav, played[2].wav);
  EXPECT_EQ(*played[2].wav, makeTune(*tuneFor("poke"), "kalimba", double(99) / 100 * 0.7));
  EXPECT_EQ(soundCacheKey("poke", 99, "retro"), "poke:99:retro");
}

// The output's task on a device of the test's: a device that is missing or fails silences only
// that sound, the next one tries again, and the loss is logged once until a sound plays again.
TEST(AudioOutput, EachSoundTriesTheDeviceAgain) {
  std::mutex mu;
  std::vector<std::string> seen;  // what the device was asked and what was logged, in order
  std::atomic<bool> present{false}, works{true};
  std::atomic<int> asked{0};  // each sound asks for the device once
  auto note = [&](const std::string& s) {
    std::lock_guard lk(mu);
    seen.push_back(s);
  };
  soundPlayer out = audioOutput({[&] {
                                   bool p = present.load();
                                   asked++;
                                   return p;
                                 },
                                 [&](const soundOut& s) {
                                   note((works ? "play " : "fail ") + s.name);
                                   return works.load();
                                 },
                                 [&](const std::string&) { note("logged"); }});
  const struct {
    const char* name;
    bool present, works;
    std::vector<std::string> adds;
  } steps[] = {
      {"a", false, true, {"logged"}},       // no device at the first sound
      {"b", false, true, {}},               // said once
      {"c", true, true, {"play c"}},        // plugged in later
      {"d", true, false, {"fail d", "logged"}},
      {"e", true, false, {"fail e"}},       // a failure tries again, said once
      {"f", true, true, {"play f"}},
      {"g", false, true, {"logged"}},       // a new loss after a sound was heard is said again
      {"h", true, true, {"play h"}},
  };
  std::vector<std::string> want;
  int sent = 0;
  for (const auto& st : steps) {
    present = st.present;
    works = st.works;
    want.insert(want.end(), st.adds.begin(), st.adds.end());
    size_t before = [&] {
      std::lock_guard lk(mu);
      return seen.size();
    }();
    soundOut s;
    s.name = st.name;
    out(s);
    sent++;
    ASSERT_TRUE(testsupport::waitFor([&] {
      std::lock_guard lk(mu);
      return asked >= sent && seen.size() >= before + st.adds.size();
    })) << st.name;
    std::lock_guard lk(mu);
    EXPECT_EQ(seen, want) << st.name;
  }
}

}  // namespace
