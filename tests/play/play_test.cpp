// The game service client: identity, the wire format, reading replies, storing the state.
#include <filesystem>
#include <regex>

#include "support/playenv.h"
#include "play/playrec.h"
#include "game/celebrate.h"
#include "base/jsonin.h"
#include "base/version.h"

using nlohmann::json;

namespace {

using PlayClient = PlayEnv;

// True only for exactly n lowercase hex digits; uppercase letters fail the pattern.
bool isHex(const std::string& s, size_t n) {
  return s.size() == n && std::regex_match(s, std::regex("[0-9a-f]+"));
}

// ensureAccount keeps a 32-hex-digit acct paired with a 64-hex-digit secret. Anything else is
// replaced by fresh values, and playSeq and the outbox are reset.
TEST_F(PlayClient, IdentityIsRepairedOnlyWhenMalformed) {
  const std::string a32(32, 'a'), s64(64, 'b');
  const struct {
    const char* why;
    std::string acct, sec;
    bool replaced;
  } cases[] = {
      {"none yet", "", "", true},
      {"secret one short", a32, s64.substr(0, 63), true},
      {"identity one short", a32.substr(0, 31), s64, true},
      {"well formed", a32, s64, false},
  };
  for (auto& tc : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
      cfg.acct = tc.acct;
      cfg.sec = tc.sec;
      // A non-zero seq and an outbox are set up, so a replacement shows as both being reset.
      cfg.playSeq = 7;
      playBatch b;
      b.seq = 7;
      b.counts = {{"pet", 3}};
      cfg.playOutbox = cow<playBatch>(b);
    }
    ensureAccount();
    Config c = getCfg();
    EXPECT_TRUE(isHex(c.acct, 32)) << tc.why;
    EXPECT_TRUE(isHex(c.sec, 64)) << tc.why;
    if (tc.replaced) {
      EXPECT_NE(c.acct, tc.acct) << tc.why;
      EXPECT_NE(c.sec, tc.sec) << tc.why;
      EXPECT_EQ(c.playSeq, 0) << tc.why;
      EXPECT_FALSE(c.playOutbox.present()) << tc.why;
    } else {
      EXPECT_EQ(c.acct, tc.acct) << tc.why;
      EXPECT_EQ(c.playSeq, 7) << tc.why;
      EXPECT_TRUE(c.playOutbox.present()) << tc.why;
    }
  }
  // The new identity is on disk, not only in memory.
  Config before = getCfg();
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
    // A 63-character secret forces a replacement. restart() then reloads from disk and must find
    // the same acct that memory holds.
    cfg.sec = std::string(63, 'c');
  }
  ensureAccount();
  Config mem = getCfg();
  EXPECT_EQ(restart().acct, mem.acct);
  EXPECT_NE(mem.acct, before.acct);
}

TEST_F(PlayClient, RandHexIsFreshLowercaseHex) {
  // randHex(16) gives 32 hex characters, twice as many as its argument. randHex(0) gives an empty
  // string.
  std::string a = randHex(16), b = randHex(16);
  EXPECT_TRUE(isHex(a, 32));
  EXPECT_NE(a, b);
  EXPECT_EQ(randHex(0), "");
}

// playPost always sends acct, sec, v and lang. lang is "en" only for exactly "en" and "de"
// otherwise. A "lang" among the op's fields replaces the base value, as "xx" does.
TEST_F(PlayClient, PostCarriesBaseFieldsThatOpFieldsReplace) {
  const struct {
    const char* language;
    json fields;
    std::string wantLang;
  } cases[] = {
      {"de", {{"trick", "roll"}}, "de"},
      {"en", json::object(), "en"},
      {"EN", json::object(), "de"},  // only exactly "en" is English
      {"en", {{"lang", "xx"}}, "xx"},
  };
  for (auto& tc : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg.language = tc.language;
    }
    playReply r = playPost("train", tc.fields);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.status, 200);
    auto call = svc.calls("train").back();
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.userAgent, "Pemmi/" + appVersion);
    EXPECT_EQ(call.contentType, "application/json");
    Config c = getCfg();
    EXPECT_EQ(call.body["acct"], c.acct);
    EXPECT_EQ(call.body["sec"], c.sec);
    EXPECT_EQ(call.body["v"], appVersion);
    EXPECT_EQ(call.body["lang"], tc.wantLang) << tc.language;
    if (tc.fields.contains("trick")) {
      EXPECT_EQ(call.body["trick"], "roll");
    }
  }
}

// A transport failure sets error and leaves status 0 and the body empty.
TEST_F(PlayClient, PostReportsTransportFailureWithoutStatus) {
  goOffline();
  playReply r = playPost("wheel", json::object());
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.body, "");
}

// parseStateResp accepts a state under "state" or a bare object with a level. One wrongly typed
// field rejects the whole state. In the "coins as text" case the error "x" is not returned either.
TEST_F(PlayClient, ParseStateRespAcceptsOnlyWellTypedStates) {
  const struct {
    const char* why;
    std::string body;
    int64_t level;  // 0: no state
    std::string error;
  } cases[] = {
      {"under state", R"({"state":{"level":4,"coins":9},"error":""})", 4, ""},
      {"bare with level", R"({"level":3,"owned":["head:crown"]})", 3, ""},
      {"bare with level 0", R"({"level":0})", 0, ""},
      {"error only", R"({"error":"  Zu wenig Münzen "})", 0, "  Zu wenig Münzen "},
      {"not JSON", "<html>Anmelden</html>", 0, ""},
      {"a list", "[1,2]", 0, ""},
      {"level as text", R"({"level":"3"})", 0, ""},
      {"coins as text under state", R"({"state":{"level":3,"coins":"9"},"error":"x"})", 0, ""},
      {"negative coins are a number", R"({"level":2,"coins":-50})", 2, ""},
      {"coins beyond 64 bits", R"({"level":2,"coins":99999999999999999999999})", 0, ""},
      {"level as fraction", R"({"level":2.5})", 0, ""},
      {"owned with a number", R"({"level":2,"owned":["a:b",3]})", 0, ""},
      {"reward kind as number", R"({"level":2,"rewards":[{"kind":5}]})", 0, ""},
      {"null fields read as zero", R"({"level":2,"coins":null,"today":null})", 2, ""},
  };
  for (auto& tc : cases) {
    auto [st, err] = parseStateResp(tc.body);
    // A missing state and a state with level 0 both read as 0 here.
    EXPECT_EQ(st ? st->level : 0, tc.level) << tc.why;
    EXPECT_EQ(err, tc.error) << tc.why;
  }
}

// playErrText falls back when the error is missing, blank or not a string, or when the body is not
// JSON. It joins whitespace runs into one space. A 100-character error becomes 89 characters plus
// "…".
TEST_F(PlayClient, ErrTextFallsBackOnBlankOrForeignBodies) {
  const std::string long100(100, 'x');
  const struct {
    std::string body;
    std::string want;
  } cases[] = {
      {R"({"error":"   "})", "FB"},
      {"kein JSON", "FB"},
      {R"({"error":42})", "FB"},
      {R"({"error":"Zu\nwenig   Münzen"})", "Zu wenig Münzen"},
      {R"({"error":")" + long100 + R"("})", std::string(89, 'x') + "…"},
  };
  for (auto& tc : cases) EXPECT_EQ(playErrText(tc.body, "FB"), tc.want) << tc.body;
}

// takeState stores the state without its rewards, queues the rewards in order, and saves to disk.
TEST_F(PlayClient, TakeStateStoresWithoutRewardsAndQueuesThemInOrder) {
  auto [st, err] = parseStateResp(
      R"({"state":{"level":5,"owned":["head:crown","neck:scarf"],)"
      R"("rewards":[{"kind":"level","n":5},{"kind":"item","id":"head:crown","text":"Krone"}]},"error":""})");
  ASSERT_TRUE(st);
  takeState(st);
  Config c = getCfg();
  EXPECT_EQ((*c.playState)["level"], 5);
  EXPECT_FALSE(c.playState->contains("rewards"));
  EXPECT_EQ(playLevel(), 5);
  std::vector<playReward> want = {{"level", 5, "", ""}, {"item", 0, "head:crown", "Krone"}};
  EXPECT_EQ(takeQueuedRewards(), want);
  EXPECT_TRUE(ownedSigned("neck:scarf"));
  // ownedSigned matches ids with exact case.
  EXPECT_FALSE(ownedSigned("neck:Scarf"));
  // Saved, so it survives a restart.
  EXPECT_EQ((*restart().playState)["level"], 5);
  // Passing std::nullopt leaves the stored state as it was, so the level is still 5.
  takeState(std::nullopt);
  EXPECT_EQ(playLevel(), 5);
}

// Hostile replies the reader accepts: whatever takeState stores, the next start loads it again,
// with the port and the identity the user had.
TEST_F(PlayClient, StoredStateAlwaysLoadsAgain) {
  // Lists nested n deep; with the levels around them each reply is exactly as deep as the reader takes.
  auto nest = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  // Builds 5000 owned ids and, separately, 100 unknown keys beside a level.
  json manyOwned = json::array(), manyKeys = {{"level", 2}};
  for (int i = 0; i < 5000; i++) manyOwned.push_back("head:" + std::to_string(i));
  for (int i = 0; i < 100; i++) manyKeys["k" + std::to_string(i)] = i;
  const struct {
    const char* why;
    std::string body;
  } cases[] = {
      {"bare state with a deep pad", R"({"level":1,"pad":)" + nest(kJsonMaxDepth - 1) + "}"},
      {"deep pad inside a known object",
       R"({"state":{"level":2,"today":{"xp":1,"pad":)" + nest(kJsonMaxDepth - 3) + "}}}"},
      {"deep pad inside a list element",
       R"({"state":{"level":2,"quests":[{"id":"q","pad":)" + nest(kJsonMaxDepth - 4) + "}]}}"},
      {"thousands of owned items", json{{"level", 2}, {"owned", manyOwned}}.dump()},
      {"a text of 200,000 letters", json{{"level", 2}, {"custom", {{"c1", std::string(200000, 'a')}}}}.dump()},
      {"a hundred unknown keys", manyKeys.dump()},
  };
  const std::string acct(32, 'a');
  for (auto& tc : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
      cfg.port = 47999;
      cfg.acct = acct;
      cfg.sec = std::string(64, 'b');
    }
    auto [st, err] = parseStateResp(tc.body);
    ASSERT_TRUE(st) << tc.why;
    takeState(st);
    takeQueuedRewards();
    // With a limit of 1 << 20 = 1,048,576, jsonOutOfBounds must report nothing for the saved file.
    std::string text = testsupport::readFile(cfgFile());
    ASSERT_FALSE(text.empty()) << tc.why;
    EXPECT_EQ(jsonOutOfBounds(text, size_t(1) << 20), "") << tc.why;
    Config c = restart();
    // After restart, no "config.json.bad-" file may appear next to the configuration, so the load
    // did not set the file aside.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(cfgFile()).parent_path()))
      EXPECT_NE(e.path().filename().string().rfind("config.json.bad-", 0), 0u) << tc.why << ": the file was kept aside";
    EXPECT_EQ(c.port, 47999) << tc.why;
    EXPECT_EQ(c.acct, acct) << tc.why;
    // The reloaded state is an object with level at least 1, and no "pad" key. It has at most 40
    // keys, so the hundred unknown keys were cut.
    ASSERT_TRUE(c.playState->is_object()) << tc.why;
    EXPECT_GE(jsonInt(*c.playState, "level"), 1) << tc.why;
    EXPECT_FALSE(c.playState->contains("pad")) << tc.why;
    EXPECT_LE(c.playState->size(), 40u) << tc.why;
  }
}

// playStateRecord keeps known keys with well-typed contents. It drops the number 5 from owned, a
// quest's "extra", and the non-text "how" value. The unknown boolean newFlag is kept, but newList
// is dropped.
TEST_F(PlayClient, StoredStateKeepsWhatTheProgramReads) {
  json in = {{"level", 7},
             {"coins", 12},
             {"owned", {"head:crown", 5, "neck:scarf"}},
             {"quests", {{{"id", "q1"}, {"goal", 3}, {"extra", {1, 2}}}}},
             {"secrets", {{"found", 1}, {"how", {{"head:crown", "Fang den Ball"}, {"x", 3}}}}},
             {"custom", {{"c1", "#ff0000"}, {"pat", "dots"}}},
             {"tricks", {{{"id", "roll"}, {"learned", true}}}},
             {"events", {{"caught", 2}, {"max", 5}}},
             {"daily", {{"items", {{{"id", "head:cap"}, {"price", 40}}}}}},
             {"newFlag", true},
             {"newList", {1, 2}}};
  json want = {{"level", 7},
               {"coins", 12},
               {"owned", {"head:crown", "neck:scarf"}},
               {"quests", {{{"id", "q1"}, {"goal", 3}}}},
               {"secrets", {{"found", 1}, {"how", {{"head:crown", "Fang den Ball"}}}}},
               {"custom", {{"c1", "#ff0000"}, {"pat", "dots"}}},
               {"tricks", {{{"id", "roll"}, {"learned", true}}}},
               {"events", {{"caught", 2}, {"max", 5}}},
               {"daily", {{"items", {{{"id", "head:cap"}, {"price", 40}}}}}},
               {"newFlag", true}};
  EXPECT_EQ(playStateRecord(in), want);
  // A non-object input gives a null JSON value.
  EXPECT_EQ(playStateRecord(json::array()), json());
}

// A flood of rewards: a few from each reply, a bounded queue, and a bounded list kept at exit.
TEST_F(PlayClient, RewardFloodsAreBounded) {
  // 5000 rewards in one reply. Parsing keeps kRewardsPerReply of them, and three syncs queue no
  // more than kRewardsQueued.
  json flood = {{"level", 2}, {"rewards", json::array()}};
  for (int i = 0; i < 5000; i++) flood["rewards"].push_back({{"kind", "x"}});
  for (int sync = 0; sync < 3; sync++) {
    auto [st, err] = parseStateResp(flood.dump());
    ASSERT_TRUE(st);
    EXPECT_EQ(st->rewards.size(), kRewardsPerReply);
    takeState(st);
  }
  EXPECT_EQ(takeQueuedRewards().size(), std::min(3 * kRewardsPerReply, kRewardsQueued));
  // After keepQueuedRewards the in-memory queue reads empty. Across two floods and three saves,
  // the stored rewardsWaiting list holds exactly kRewardsKept.
  celebrate(std::vector<playReward>(3 * kRewardsQueued, {"x", 0, "", ""}));
  keepQueuedRewards();
  EXPECT_TRUE(takeQueuedRewards().empty());
  keepQueuedRewards();  // a second exit save adds nothing past the bound either
  celebrate(std::vector<playReward>(3 * kRewardsQueued, {"x", 0, "", ""}));
  keepQueuedRewards();
  Config c = restart();
  ASSERT_TRUE(c.rewardsWaiting->is_array());
  EXPECT_EQ(c.rewardsWaiting->size(), kRewardsKept);
}

// playLevel never returns less than 1: a null state, level 0 and level -4 all give 1.
TEST_F(PlayClient, PlayLevelIsAtLeastOne) {
  const struct {
    json state;
    int want;
  } cases[] = {{nullptr, 1}, {{{"level", 0}}, 1}, {{{"level", -4}}, 1}, {{{"level", 12}}, 12}};
  for (auto& tc : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = tc.state.is_null() ? rawJson() : rawJson(tc.state);
    }
    EXPECT_EQ(playLevel(), tc.want) << tc.state;
  }
}

// gameOn is true while no catalogue is set. It is false when gameOff is set, or when the catalogue
// lacks "game":true or sets it to false.
TEST_F(PlayClient, GameOnFollowsSwitchAndCatalogue) {
  Config c = defaultConfig();
  EXPECT_TRUE(gameOn(c));  // no catalogue yet
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[]})"));
  EXPECT_TRUE(gameOn(c));
  c.gameOff = true;
  EXPECT_FALSE(gameOn(c));
  c.gameOff = false;
  ASSERT_TRUE(setCatalog(R"({"items":[{"id":"head:crown"}]})"));
  EXPECT_FALSE(gameOn(c));
  ASSERT_TRUE(setCatalog(R"({"game":false})"));
  EXPECT_FALSE(gameOn(c));
}

}  // namespace
