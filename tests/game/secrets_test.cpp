// Discovering the secrets: keys, pokes, drags and the calendar, and their claims at the service.
#include "game/secrets.h"

#include <cmath>

#include "app/msgwin.h"
#include "support/playenv.h"
#include "game/secretrules.h"
#include "overlay/menu.h"

using nlohmann::json;
using fakes::FakeReply;
using namespace std::chrono_literals;

namespace {

// Fixed start time for every watch; the tests add their own spans to it, so nothing depends on the
// real clock.
const secretTime t0 = secretTime{} + 1000h;

// Reduces the finds to their kinds so whole lists can be compared.
std::vector<std::string> kinds(const std::vector<secretFind>& f) {
  std::vector<std::string> out;
  for (auto& x : f) out.push_back(x.kind);
  return out;
}

// Feeds the codes one by one and turns each find into its claim key, so a word find reads as kind
// plus ":" plus word.
std::vector<std::string> typeKeys(keyWatch& w, const std::vector<int>& vks) {
  std::vector<std::string> out;
  for (int vk : vks)
    for (auto& f : w.key(vk)) out.push_back(secretKeyOf(f.kind, f.fields));
  return out;
}

// Lowercase a–z become uppercase ASCII, which equals the Windows virtual-key codes for the
// letters.
std::vector<int> letters(const std::string& s) {
  std::vector<int> v;
  for (char c : s) v.push_back(c - 'a' + 'A');
  return v;
}

TEST(SecretKeys, KonamiAndTypedWords) {
  // Windows virtual-key codes for up, up, down, down, left, right, left, right, B, A.
  const std::vector<int> konami = {38, 38, 40, 40, 37, 39, 37, 39, 66, 65};
  std::vector<int> withShift = konami;
  // 16 is VK_SHIFT, placed right after the up and down presses.
  withShift.insert(withShift.begin() + 4, 16);
  std::vector<int> wordWithShift = letters("pem");
  // 160 is VK_LSHIFT; a word typed with it in between still counts, while a generic Shift breaks
  // the key sequence.
  wordWithShift.push_back(160);
  for (int vk : letters("mi")) wordWithShift.push_back(vk);
  std::vector<int> wordWithSpace = letters("pem");
  wordWithSpace.push_back(32);
  for (int vk : letters("mi")) wordWithSpace.push_back(vk);
  // Enter, A and B come before the sequence to show that earlier keys do not spoil it.
  std::vector<int> afterNoise = {13, 65, 66};
  for (int vk : konami) afterNoise.push_back(vk);
  const struct {
    const char* why;
    std::vector<int> keys;
    std::vector<std::string> found;
  } cases[] = {
      {"the sequence", konami, {"konami"}},
      {"keys before it do not matter", afterNoise, {"konami"}},
      {"a Shift press between breaks it", withShift, {}},
      {"another letter, then the word: both word secrets", letters("xpemmi"), {"typeWord:pemmi", "typePemmi:pemmi"}},
      {"the second word", letters("brelvo"), {"typeWord:brelvo"}},
      {"the word survives Shift", wordWithShift, {"typeWord:pemmi", "typePemmi:pemmi"}},
      {"but not a space", wordWithSpace, {}},
  };
  for (auto& tc : cases) {
    // A fresh watch per row, so keys from one row cannot complete another row's sequence.
    keyWatch w;
    EXPECT_EQ(typeKeys(w, tc.keys), tc.found) << tc.why;
  }
  keyWatch w;
  // 26 letters go in; the kept buffer is k through z, sixteen letters.
  typeKeys(w, letters("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(w.typed, "klmnopqrstuvwxyz");  // only the last 16 letters are kept
}

// Twenty pokes spread evenly over the span make a find only on the twentieth and only up to 5000
// ms. Seconds are reported as whole seconds rounded up: 400 ms gives 1, and 4200 ms and 5000 ms
// give 5.
TEST(SecretPokes, TwentyWithinFiveSeconds) {
  const struct {
    std::chrono::milliseconds span;  // from the first to the twentieth poke
    bool found;
    int seconds;
  } cases[] = {
      {4200ms, true, 5},
      {400ms, true, 1},
      {5000ms, true, 5},
      {5100ms, false, 0},
  };
  for (auto& tc : cases) {
    pokeWatch w;
    std::optional<secretFind> last;
    for (int i = 0; i < 20; i++) {
      // Poke i lands at span × i / 19, so the first is at t0 and the twentieth exactly at t0 +
      // span.
      last = w.poke(t0 + tc.span * i / 19);
      if (i < 19) EXPECT_FALSE(last) << i;
    }
    ASSERT_EQ(last.has_value(), tc.found) << tc.span.count();
    if (last) EXPECT_EQ(last->fields, json({{"n", 20}, {"seconds", tc.seconds}}));
  }
}

// Circles of radius r around (cx, cy), 16 steps a turn, 20 ms apart, from time t.
struct circler {
  dragWatch w;
  // Left empty, so circling can never hit a screen corner.
  std::vector<monRect> mons;
  secretTime t = t0;
  std::vector<secretFind> finds;
  int dizzy = 0;
  // Lifetime turn count handed to each track call and replaced whenever track reports a new one.
  int64_t stored = 0;
  void circle(int turns) {
    // The first two points only set a direction: two more steps close the last turn.
    for (int i = 0; i <= turns * 16 + 2; i++) {
      // Sixteen steps per turn on a circle of radius 100 around (500, 500), truncated to whole
      // pixels.
      double a = 2 * 3.14159265358979 * i / 16;
      auto st = w.track(500 + int(100 * std::cos(a)), 500 + int(100 * std::sin(a)), t, mons, 1.0, stored);
      t += 20ms;
      finds.insert(finds.end(), st.finds.begin(), st.finds.end());
      if (st.dizzy) dizzy++;
      if (st.storeSpins) stored = st.storeSpins;
    }
  }
};

// Ten turns without a rest give one spinPemmi10 with n 10, a single dizzy report and a stored
// count of 10.
TEST(SecretDrags, TenTurnsInOneStreak) {
  circler c;
  c.circle(10);
  ASSERT_EQ(kinds(c.finds), std::vector<std::string>{"spinPemmi10"});
  EXPECT_EQ(c.finds[0].fields["n"], 10);
  EXPECT_GE(c.finds[0].fields["seconds"].get<double>(), 0.1);
  EXPECT_EQ(c.dizzy, 1);  // the tenth lifetime turn speaks
  EXPECT_EQ(c.stored, 10);

  // A rest over 300 ms starts a new streak: five turns and five more claim nothing.
  circler d;
  d.circle(5);
  // The 400 ms gap exceeds the 300 ms rest, so the second five turns start a new streak instead of
  // reaching ten.
  d.t += 400ms;
  d.circle(5);
  EXPECT_TRUE(kinds(d.finds).empty());
}

// Starting from 40 stored turns, ten more reach 50, which adds a "spins" find after the streak's
// find and stores 50.
TEST(SecretDrags, LifetimeTurnsFromTheStoredCount) {
  circler c;
  c.stored = 40;
  c.circle(10);
  EXPECT_EQ(kinds(c.finds), (std::vector<std::string>{"spinPemmi10", "spins"}));
  EXPECT_EQ(c.finds[1].fields["n"], 50);
  EXPECT_EQ(c.stored, 50);
}

TEST(SecretDrags, ShakeRhythm) {
  dragWatch w;
  secretTime t = t0;
  int x = 500;
  // Each call moves 30 px against the previous move, so every call is a reversal; dir is static
  // and so carries over between calls.
  auto reversal = [&](std::chrono::milliseconds gap) {
    t += gap;
    static int dir = 1;
    dir = -dir;
    x += dir * 30;
    return w.track(x, 500, t, {}, 1.0, 0).shake;
  };
  // The first point only sets where the drag starts.
  w.track(x, 500, t, {}, 1.0, 0);
  // Four reversals within 0.8 s: one shake on the fourth.
  EXPECT_FALSE(reversal(100ms));
  EXPECT_FALSE(reversal(100ms));
  EXPECT_FALSE(reversal(100ms));
  // Reversals at 100, 200, 300 and 400 ms: four within 0.8 s, so the shake fires at 400 ms.
  EXPECT_TRUE(reversal(100ms));
  // A fifth right after counts nothing; nor do three more within 1 s of the shake; the next
  // reversal, more than 1 s after it, is a shake again.
  EXPECT_FALSE(reversal(100ms));
  EXPECT_FALSE(reversal(300ms));
  EXPECT_FALSE(reversal(250ms));
  EXPECT_FALSE(reversal(250ms));
  // Reversals fall at 500, 800, 1050, 1300 and 1550 ms. The one at 1300 ms has four within 0.8 s
  // but is only 900 ms after the shake. At 1550 ms the last four span 750 ms and the shake is 1150
  // ms old, so it fires.
  EXPECT_TRUE(reversal(250ms));
  // Reversals too slow for a shake.
  for (int i = 0; i < 6; i++) EXPECT_FALSE(reversal(290ms)) << i;
}

// Each monitor is given as two rectangles, which differ at the bottom on the first monitor. The
// four hits are top-left of the first, top-right of the second, bottom-left of the second and
// bottom-right of the first.
TEST(SecretDrags, CornersOfTwoMonitors) {
  std::vector<monRect> mons = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                               {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}}};
  const struct {
    const char* why;
    std::vector<POINT> points;
    std::chrono::milliseconds gap;
    bool found;
  } cases[] = {
      {"four corners over two monitors", {{5, 5}, {3190, 10}, {1930, 1000}, {1900, 1030}}, 10s, true},
      {"one corner too old", {{5, 5}, {3190, 10}, {1930, 1000}, {1900, 1030}}, 21s, false},
      {"three corners only", {{5, 5}, {3190, 10}, {1930, 1000}, {5, 6}}, 1s, false},
      {"near, not in, the corner", {{5, 5}, {3190, 10}, {1930, 1000}, {1870, 990}}, 1s, false},
  };
  for (auto& tc : cases) {
    dragWatch w;
    secretTime t = t0;
    std::vector<secretFind> finds;
    for (auto p : tc.points) {
      auto st = w.track(p.x, p.y, t, mons, 1.0, 0);
      finds.insert(finds.end(), st.finds.begin(), st.finds.end());
      // Time advances after each point, so four points span three gaps: 30 s with 10 s gaps, and
      // 63 s with 21 s gaps, which is too old.
      t += tc.gap;
    }
    std::vector<std::string> want;
    if (tc.found) want = {"screenCorners"};
    EXPECT_EQ(kinds(finds), want) << tc.why;
    // Three gaps of 10 s give exactly 30 seconds.
    if (tc.found) EXPECT_DOUBLE_EQ(finds[0].fields["seconds"].get<double>(), 30.0) << tc.why;
  }
  dragWatch none;
  EXPECT_TRUE(none.track(0, 0, t0, {}, 1.0, 0).finds.empty());  // no monitors: no corners
}

// A time counts as full moon for a span around the full moon: 1.1 days after still counts, while
// 2.1 days before does not and shows a waxing icon.
TEST(SecretCalendar, FullMoonAndTimes) {
  using sc = std::chrono::system_clock;
  const struct {
    time_t t;
    bool full;
    const char* icon;
  } moons[] = {
      {1706205240, true, "🌕"},   // 2024-01-25 17:54 UTC, full moon
      {1706335200, true, "🌕"},   // 1.1 days later
      {1706054400, false, "🌔"},  // 2.1 days before
      {1707519540, false, "🌑"},  // 2024-02-09 22:59 UTC, new moon
      {1798075680, true, "🌕"},   // 2026-12-24 01:28 UTC
  };
  for (auto& m : moons) {
    EXPECT_EQ(fullMoonAt(sc::from_time_t(m.t)), m.full) << m.t;
    EXPECT_EQ(moonPhaseIcon(sc::from_time_t(m.t)), m.icon) << m.t;
  }
  // Only month, day, hour and minute are set; the year and all other fields stay zero.
  auto tm = [](int mon, int day, int h, int min) {
    std::tm t{};
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = min;
    return t;
  };
  const struct {
    std::tm t;
    bool newYear;
    const char* petAt;
  } times[] = {
      {tm(12, 31, 23, 58), false, ""}, {tm(12, 31, 23, 59), true, ""}, {tm(1, 1, 0, 0), true, "00:00"},
      {tm(1, 1, 0, 10), true, ""},     {tm(1, 1, 0, 11), false, ""},   {tm(6, 1, 3, 33), false, "03:33"},
      {tm(6, 1, 15, 33), false, ""},   {tm(1, 2, 0, 5), false, ""},
  };
  for (auto& c : times) {
    // tm_mon is printed as stored, counting from zero.
    EXPECT_EQ(newYearWindow(c.t), c.newYear) << c.t.tm_mon << "-" << c.t.tm_mday << " " << c.t.tm_hour;
    EXPECT_EQ(petAtTime(c.t), c.petAt) << c.t.tm_hour << ":" << c.t.tm_min;
  }
}

// Keys carry the time or word after a colon, and other fields such as a count are dropped. The
// claimed list is comma-joined, and secretClaimed matches whole entries only, so "typeWord" alone
// is not claimed.
TEST(SecretClaimKeys, KeysAndTheClaimedList) {
  EXPECT_EQ(secretKeyOf("petAt", {{"time", "03:33"}}), "petAt:03:33");
  EXPECT_EQ(secretKeyOf("typeWord", {{"word", "pemmi"}}), "typeWord:pemmi");
  EXPECT_EQ(secretKeyOf("clickSpam", {{"n", 20}}), "clickSpam");
  EXPECT_EQ(secretClaimsWith("", "konami"), "konami");
  EXPECT_EQ(secretClaimsWith("konami", "spins"), "konami,spins");
  EXPECT_TRUE(secretClaimed("konami,typeWord:pemmi", "typeWord:pemmi"));
  EXPECT_FALSE(secretClaimed("konami,typeWord:pemmi", "typeWord"));
}

// Claims against the fake game service.
struct SecretClaims : PlayEnv {
  // Secret state is reset before and after each test so that claims and their timers do not leak
  // between tests.
  void SetUp() override {
    PlayEnv::SetUp();
    resetSecrets();
  }
  void TearDown() override {
    // Drains whatever claims are still queued before the reset.
    waitSent(0);
    resetSecrets();
    PlayEnv::TearDown();
  }
  // Runs the GUI queue until n claims reached the service and none waits any more.
  bool waitSent(size_t n) {
    return testsupport::waitFor([&] {
      runGUIQueue();
      return svc.calls("secret-claim").size() >= n && secretClaimsQueued() == 0;
    });
  }
  // Uses the same lowercase-to-virtual-key mapping as letters.
  void type(const std::string& word) {
    for (char c : word) secretKey(c - 'a' + 'A');
  }
};

// Typing "xpemmi" finds two secrets; each gets its own call in the order found, and both keys are
// stored after success.
TEST_F(SecretClaims, TwoFoundTogetherBothReachTheService) {
  svc.queue("secret-claim", FakeReply::json(200, R"({"unlocked":["face:mask"]})"));
  svc.queue("secret-claim", FakeReply::json(200, R"({"unlocked":[]})"));
  type("xpemmi");
  ASSERT_TRUE(waitSent(2));
  auto calls = svc.calls("secret-claim");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].body["kind"], "typeWord");
  EXPECT_EQ(calls[0].body["word"], "pemmi");
  EXPECT_EQ(calls[1].body["kind"], "typePemmi");
  // Besides kind and word, each claim carries the time and a time-zone offset as integers.
  EXPECT_TRUE(calls[0].body["at"].is_number_integer());
  EXPECT_TRUE(calls[0].body["tzo"].is_number_integer());
  EXPECT_EQ(getCfg().secretClaims, "typeWord:pemmi,typePemmi:pemmi");
  // Typed again later: both are claimed already, nothing goes out.
  type("pemmi");
  // The result is not checked, because the count of two is already met; the size check that
  // follows is what matters.
  waitSent(2);
  EXPECT_EQ(svc.calls("secret-claim").size(), 2u);
}

// The 500 reply leaves the claimed list empty. Asking for the same key again within 600 s sends
// nothing, while a different key is sent and stored.
TEST_F(SecretClaims, AFailedClaimIsNotStoredAndWaitsItsTime) {
  svc.queue("secret-claim", FakeReply::json(500, "{}"));
  claimSecret("petAt", {{"time", "03:33"}});
  ASSERT_TRUE(waitSent(1));
  EXPECT_FALSE(svc.calls("secret-claim")[0].body.contains("time"));  // only part of the key
  EXPECT_EQ(getCfg().secretClaims, "");
  claimSecret("petAt", {{"time", "03:33"}});  // within 600 s of the try
  claimSecret("petAt", {{"time", "00:00"}});  // another key
  ASSERT_TRUE(waitSent(2));
  EXPECT_EQ(svc.calls("secret-claim").size(), 2u);
  EXPECT_EQ(getCfg().secretClaims, "petAt:00:00");
}

// With the game off, typing and direct claims queue nothing and the keyboard hook stays out.
TEST_F(SecretClaims, NothingWithTheGameOff) {
  {
    std::lock_guard lk(cfgMu);
    cfg.gameOff = true;
  }
  type("pemmi");
  claimSecret("konami");
  EXPECT_EQ(secretClaimsQueued(), 0u);
  secretKeyHook();
  EXPECT_FALSE(secretHookInstalled());
  EXPECT_TRUE(svc.calls("secret-claim").empty());
}

// Calling secretKeyHook installs or removes the hook to match whether the menu is open.
TEST_F(SecretClaims, HookOnlyWhileTheMenuIsOpen) {
  menuState.open = true;
  secretKeyHook();
  EXPECT_TRUE(secretHookInstalled());
  menuState.open = false;
  secretKeyHook();
  EXPECT_FALSE(secretHookInstalled());
}

}  // namespace
