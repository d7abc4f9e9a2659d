// Rewards of the game service celebrated one after another, and what each one shows.
#include "game/celebrate.h"

#include <condition_variable>
#include <mutex>

#include "app/msgwin.h"
#include "support/playenv.h"
#include "game/shopsign.h"
#include "pet/petbubble.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Each row gives one reward and rarity with every effect expected from it, and every row passes
// the same item name "Maske". Item titles show "?" for a secret item and otherwise one more star
// per rarity, from three for epic to six for unique. Confetti starts at legend and fireworks at
// mythic. Four hearts go with every item, and with coins only when the amount is zero and a text
// is given.
TEST(Celebration, PerKindAndRarity) {
  const struct {
    const char* why;
    // The rows fill it as kind, count, item id and text, in that order.
    playReward r;
    std::string rarity;
    bool confetti, fireworks, hop;
    int hearts, sparkleMs;
    std::string title, line, speech, toast;
  } cases[] = {
      {"secret: hearts, no confetti", {"item", 0, "face:mask", ""}, "secret", false, false, true, 4, 0,
       "🎁 Neu im Schrank: ?", "Maske · Geheim", "", ""},
      {"epic: no confetti", {"item", 0, "x:y", ""}, "epic", false, false, true, 4, 0, "🎁 Neu im Schrank: ★★★",
       "Maske · Episch", "", ""},
      {"legend: confetti", {"item", 0, "x:y", ""}, "legend", true, false, true, 4, 3000,
       "🎁 Neu im Schrank: ★★★★", "Maske · Legendär", "", ""},
      {"mythic: confetti and fireworks", {"item", 0, "x:y", ""}, "mythic", true, true, true, 4, 3000,
       "🎁 Neu im Schrank: ★★★★★", "Maske · Mythisch", "", ""},
      {"unique (the launch gift)", {"item", 0, "x:y", ""}, "unique", true, true, true, 4, 3000,
       "🎁 Neu im Schrank: ★★★★★★", "Maske · Einzigartig", "", ""},
      {"level 10 without text", {"level", 10, "", ""}, "", true, false, true, 0, 0, "Level 10! 🎉",
       "Pemmi wird größer!", "", ""},
      {"quest with coins", {"quest", 15, "", "Gießen"}, "", false, false, false, 0, 0, "", "", "",
       "✅ Aufgabe geschafft: Gießen  +15 🪙"},
      {"streak", {"streak", 7, "", "Weiter so"}, "", false, false, true, 0, 3000, "🔥 7 Tage am Stück!", "Weiter so",
       "", ""},
      {"coins", {"coins", 25, "", ""}, "", false, false, false, 0, 0, "", "", "+25 🪙", ""},
      {"no coins, a text: hearts", {"coins", 0, "", "Danke!"}, "", false, false, false, 4, 0, "", "", "Danke!", ""},
      {"no coins, no text: nothing", {"coins", 0, "", ""}, "", false, false, false, 0, 0, "", "", "", ""},
      {"another kind", {"badge", 0, "", "Neues Abzeichen"}, "", false, false, false, 0, 0, "", "", "Neues Abzeichen",
       ""},
  };
  // All expected titles, lines and toasts are German, so the UI language must be set before any
  // celebration is built.
  setUiLanguage("de");
  for (auto& tc : cases) {
    celebration c = celebrationOf(tc.r, "Maske", tc.rarity);
    EXPECT_EQ(c.confetti, tc.confetti) << tc.why;
    EXPECT_EQ(c.fireworks, tc.fireworks) << tc.why;
    EXPECT_EQ(c.hop, tc.hop) << tc.why;
    EXPECT_EQ(c.hearts, tc.hearts) << tc.why;
    EXPECT_EQ(c.sparkleMs, tc.sparkleMs) << tc.why;
    EXPECT_EQ(c.title, tc.title) << tc.why;
    EXPECT_EQ(c.line, tc.line) << tc.why;
    EXPECT_EQ(c.speech, tc.speech) << tc.why;
    EXPECT_EQ(c.toast, tc.toast) << tc.why;
  }
  // Level 10 also spins, plays a sound and stays happy for 2000 ms, while level 9 has no spin, so
  // not every level spins.
  celebration lv = celebrationOf({"level", 10, "", ""}, "", "");
  EXPECT_TRUE(lv.spin && lv.sound);
  EXPECT_EQ(lv.happyMs, 2000);
  EXPECT_FALSE(celebrationOf({"level", 9, "", ""}, "", "").spin);
}

// An item counts as the launch gift by an id holding "uq_launch" or by a text naming the start
// gift in any of the spellings below, "LAUNCH" in capitals included. A plain name such as "Krone"
// does not count, and the coins row shows that a matching id and text are not enough for another
// kind.
TEST(Celebration, LaunchGift) {
  const struct {
    std::string kind, id, text;
    bool gift;
  } cases[] = {
      {"item", "head:uq_launch_crown", "", true},
      {"item", "head:crown", "Dein StartGeschenk", true},
      {"item", "head:crown", "Danke – beim Start dabei", true},
      {"item", "head:crown", "Start-Geschenk", true},
      {"item", "head:crown", "LAUNCH day", true},
      {"item", "head:crown", "Krone", false},
      {"coins", "head:uq_launch", "startgeschenk", false},
  };
  // The amount is always 0 here, so only kind, id and text decide.
  for (auto& tc : cases) EXPECT_EQ(isLaunchGift(tc.kind, 0, tc.id, tc.text), tc.gift) << tc.id << " " << tc.text;
}

// The task's waits run on a clock of their own: each wait adds its time and then holds until the
// test has shown the reward the message before it asked for.
struct Pacing : PlayEnv {
  // All members are static so that the wait hook, a captureless lambda run on the celebration
  // task's thread, and the test body share them.
  static inline std::mutex mu;
  static inline std::condition_variable cv;
  // Simulated seconds: the sum of every wait's duration so far, so no real time passes between
  // posts.
  static inline double clock = 0;
  static inline std::vector<double> postedAt;  // the clock when each wait began: right after a post
  // How many waits may return; the n-th wait, counted from 1, returns once this reaches n.
  static inline int released = 0;

  void SetUp() override {
    PlayEnv::SetUp();
    clock = 0;
    postedAt.clear();
    released = 0;
    // Each wait records the clock at its start, adds its duration, wakes waitPosts, then blocks
    // until the test releases it; the 10 s bound keeps a broken test from hanging forever.
    setPlayWait([](std::chrono::milliseconds d, wakeSignal*) {
      std::unique_lock lk(mu);
      postedAt.push_back(clock);
      int me = int(postedAt.size());
      clock += d.count() / 1000.0;
      cv.notify_all();
      cv.wait_for(lk, 10s, [&] { return released >= me; });
      return false;
    });
  }
  // Releasing far more waits than any test posts lets a still-blocked task finish before the
  // environment is torn down.
  void TearDown() override {
    release(1000);
    PlayEnv::TearDown();
  }
  // Returns false when fewer than n waits have begun within 10 s, which the tests turn into a
  // failed assert.
  static bool waitPosts(size_t n) {
    std::unique_lock lk(mu);
    return cv.wait_for(lk, 10s, [&] { return postedAt.size() >= n; });
  }
  // Sets the count rather than adding to it, so callers pass the running total of waits they
  // allow.
  static void release(int n) {
    std::lock_guard lk(mu);
    released = n;
    cv.notify_all();
  }
};

// The three rewards arrive together and a fourth joins while the second is shown. It is served by
// the same task, so four waits follow each other 3.5 s apart: the n-th begins at 3.5 × (n − 1)
// seconds, giving 0, 3.5, 7 and 10.5.
TEST_F(Pacing, ThreeTogetherAndALateOne) {
  celebrate({{"coins", 1, "", ""}, {"coins", 2, "", ""}, {"coins", 3, "", ""}});
  // Each round waits for the shown-th wait to begin, does what the message window would do, and
  // then lets exactly that wait return.
  for (int shown = 1; shown <= 4; shown++) {
    ASSERT_TRUE(waitPosts(shown)) << shown;
    onCelebrate();  // what the message window does with the post
    if (shown == 2) celebrate({{"coins", 4, "", ""}});  // arrives at 5 s: no second task
    release(shown);
  }
  // The task finds the queue empty and ends; nothing else was posted.
  EXPECT_TRUE(takeQueuedRewards().empty());
  // The hook's thread writes postedAt under the same mutex, so it is read under it too.
  std::lock_guard lk(mu);
  EXPECT_EQ(postedAt, (std::vector<double>{0, 3.5, 7, 10.5}));
}

// keepQueuedRewards is called while the task is held in its first wait, so the coins are still
// queued. They are written to the config file, and after a restart celebrateKeptRewards puts back
// only them.
TEST_F(Pacing, RewardsQueuedAtExitComeBackAfterARestart) {
  celebrate({{"item", 0, "head:crown", "Krone"}, {"coins", 5, "", ""}});
  ASSERT_TRUE(waitPosts(1));
  onCelebrate();  // the first was shown
  keepQueuedRewards();
  release(1);
  EXPECT_NE(testsupport::readFile(cfgFile()).find("rewardsWaiting"), std::string::npos);
  restart();
  celebrateKeptRewards();
  EXPECT_EQ(takeQueuedRewards(), (std::vector<playReward>{{"coins", 5, "", ""}}));
  // Once they are queued again, the kept list is cleared in the in-memory config.
  EXPECT_FALSE(getCfg().rewardsWaiting.present());
  EXPECT_EQ(restart().rewardsWaiting->is_array(), false);  // taken out of the file too
}

// In pet mode an item appears as a sign and nothing is spoken, and the task waits twice before the
// test can check it. Outside pet mode the item is spoken after a single wait. An id unknown to the
// catalogue reads as one star, "Gewöhnlich".
TEST_F(Pacing, AnItemAsASignInPetModeElseSpoken) {
  for (bool pet : {false, true}) {
    // Each round starts with no sign and no speech, so the previous round's result cannot pass for
    // this one.
    putSignAway();
    speech.text.clear();
    {
      std::lock_guard lk(cfgMu);
      cfg.petMode = pet;
    }
    celebrate({{"item", 0, "head:zzzq", "Krone"}});
    ASSERT_TRUE(waitPosts(pet ? 2 : 1));
    onCelebrate();
    release(pet ? 2 : 1);
    EXPECT_EQ(signActive(), pet);
    EXPECT_EQ(speech.text, pet ? "" : "🎁 Neu im Schrank: ★ Krone · Gewöhnlich");
  }
  putSignAway();
}

// Outside pet mode a reward with confetti speaks its own line, and the confetti's "Geschafft!"
// does not take its place.
TEST_F(Pacing, ARewardsOwnLineStaysOverItsConfetti) {
  // In both rows the reward's own line, level title plus its text or the default growth line, is
  // what ends up spoken.
  const struct {
    const char* why;
    playReward r;
    std::string line;
  } cases[] = {
      {"level 10", {"level", 10, "", ""}, "Level 10! 🎉 Pemmi wird größer!"},
      {"a level with its own text", {"level", 3, "", "Weiter so"}, "Level 3! 🎉 Weiter so"},
  };
  {
    std::lock_guard lk(cfgMu);
    cfg.petMode = false;
  }
  // postedAt is never cleared between rows, so the count of waits to await and to release keeps
  // growing from row to row.
  int posts = 0;
  for (const auto& tc : cases) {
    speech.text.clear();
    celebrate({tc.r});
    ASSERT_TRUE(waitPosts(++posts)) << tc.why;
    onCelebrate();
    release(posts);
    EXPECT_EQ(speech.text, tc.line) << tc.why;
  }
}

}  // namespace
