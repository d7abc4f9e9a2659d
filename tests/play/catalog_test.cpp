// The game catalogue: acceptance, the throttled fetch, the cache file.
#include "support/playenv.h"
#include "win/guard.h"

using nlohmann::json;
using fakes::FakeReply;

namespace {

using GameCatalog = PlayEnv;

// From the cases: a boolean game switch, or a non-empty items list without one, is accepted; any
// field of the wrong type rejects the whole text.
TEST_F(GameCatalog, AcceptanceRule) {
  const struct {
    const char* why;
    std::string text;
    bool accepted, game;
  } cases[] = {
      {"switch off, no items", R"({"game":false})", true, false},
      {"switch on, empty items", R"({"game":true,"items":[]})", true, true},
      {"items without switch: game off", R"({"items":[{"id":"head:crown","price":{"coins":50}}]})", true, false},
      {"empty items, no switch", R"({"items":[]})", false, false},
      {"empty object", "{}", false, false},
      {"null", "null", false, false},
      {"not JSON", "<html>", false, false},
      {"a list", "[]", false, false},
      {"switch as text", R"({"game":"true","items":[{"id":"a:b"}]})", false, false},
      {"price as text", R"({"game":true,"items":[{"id":"a:b","price":{"coins":"5"}}]})", false, false},
      {"item as number", R"({"game":true,"items":[7]})", false, false},
      {"season tier xp as text", R"({"game":true,"seasons":[{"id":"s1","tiers":[{"tier":1,"xp":"x"}]}]})", false,
       false},
  };
  for (auto& tc : cases) {
    // Reset first so a catalogue accepted in an earlier case cannot stand in for this one.
    resetCatalog();
    EXPECT_EQ(setCatalog(tc.text), tc.accepted) << tc.why;
    auto c = getCatalog();
    // The stored catalogue follows the same rule as the return value: present exactly when the
    // text was accepted.
    EXPECT_EQ(c != nullptr, tc.accepted) << tc.why;
    if (c) {
      EXPECT_EQ(c->game, tc.game) << tc.why;
    }
  }
  // A rejected text leaves the current catalogue in place.
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[{"id":"head:crown"}]})"));
  // Rejected, so the crown catalogue set just above must still answer.
  EXPECT_FALSE(setCatalog(R"({"items":[]})"));
  EXPECT_TRUE(catItemByID("head:crown"));
}

TEST_F(GameCatalog, LookupIsExact) {
  ASSERT_TRUE(setCatalog(
      R"({"game":true,"items":[{"id":"head:crown","name":"Krone","rarity":"epic","price":{"coins":120}},)"
      R"({"id":"head:crown","name":"Zweite"}]})"));
  auto it = catItemByID("head:crown");
  ASSERT_TRUE(it);
  EXPECT_EQ(it->name, "Krone");  // the first of two with the same id
  EXPECT_EQ(it->price, 120);
  // Lookup is case-sensitive and does not match a prefix.
  EXPECT_FALSE(catItemByID("head:Crown"));
  EXPECT_FALSE(catItemByID("head:"));
}

TEST_F(GameCatalog, HundredThousandItemsAreTaken) {
  std::string text = R"({"game":true,"items":[)";
  // The first item gets no leading comma, so the list stays valid JSON.
  for (int i = 0; i < 100000; i++) text += (i ? ",{\"id\":\"r:" : "{\"id\":\"r:") + std::to_string(i) + "\"}";
  text += "]}";
  // Stays below 2 MiB, the size the bad-reply test shows being refused.
  ASSERT_LT(text.size(), 2u << 20);
  svc.setCatalog(FakeReply::json(200, text));
  fetchCatalog();
  auto c = getCatalog();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->items.size(), 100000u);
  EXPECT_TRUE(catItemByID("r:99999"));
  EXPECT_EQ(testsupport::readFile(catalogPath()), text);
}

TEST_F(GameCatalog, DeepCacheIsRefusedAndKept) {
  // Brackets nested 100000 deep; loading refuses the text, leaves the file untouched and logs the
  // refusal.
  const std::string text = "{\"game\":true,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  ASSERT_TRUE(testsupport::writeFile(catalogPath(), text));
  loadCatalogCache();
  EXPECT_FALSE(getCatalog());
  EXPECT_EQ(testsupport::readFile(catalogPath()), text);
  EXPECT_NE(testsupport::readFile(logPath()).find("catalog: refused, nested deeper than"), std::string::npos);
}

TEST_F(GameCatalog, FetchIsAnonymousAndCachedByteForByte) {
  // Odd spacing and key order must survive: the file holds what the service sent.
  const std::string text = "{ \"items\" : [ {\"id\":\"head:crown\"} ],\n  \"game\":true }";
  svc.setCatalog(FakeReply::json(200, text));
  {
    std::lock_guard lk(cfgMu);
    // A language is set, yet the request below still carries no body.
    cfg.language = "en";
  }
  fetchCatalog();
  auto calls = svc.calls("catalog");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "GET");
  EXPECT_TRUE(calls[0].body.is_null());  // no identity travels with it
  // rfind at position 0 is a prefix test.
  EXPECT_EQ(calls[0].userAgent.rfind("Pemmi/", 0), 0u);
  EXPECT_EQ(testsupport::readFile(catalogPath()), text);
  // Nothing is left in the temporary file after the write.
  EXPECT_EQ(testsupport::readFile(catalogPath() + ".tmp"), "");
  EXPECT_TRUE(getCatalog()->game);
}

TEST_F(GameCatalog, OneAttemptPer600sFailuresIncluded) {
  svc.queue("catalog", FakeReply::json(500, "{}"));
  fetchCatalog();
  EXPECT_FALSE(getCatalog());
  // 599 s after a failed attempt is still inside the 600 s wait, so no call goes out.
  advance(599);
  fetchCatalog();
  EXPECT_EQ(svc.calls("catalog").size(), 1u);  // the failure also waits
  advance(1);
  fetchCatalog();
  // The second fetch in the same second is throttled, so the count stays at 2.
  fetchCatalog();
  EXPECT_EQ(svc.calls("catalog").size(), 2u);
  EXPECT_TRUE(getCatalog());
}

TEST_F(GameCatalog, BadRepliesKeepCacheAndCatalogue) {
  const std::string good = R"({"game":true,"items":[{"id":"head:crown"}]})";
  svc.setCatalog(FakeReply::json(200, good));
  fetchCatalog();
  ASSERT_EQ(testsupport::readFile(catalogPath()), good);

  const struct {
    const char* why;
    FakeReply reply;
  } cases[] = {
      {"server error", FakeReply::json(503, R"({"game":false})")},
      {"not JSON", FakeReply::json(200, "<html>")},
      {"empty items, no switch", FakeReply::json(200, R"({"items":[]})")},
      {"over 2 MiB", FakeReply::json(200, R"({"game":false,"pad":")" + std::string(3u << 20, 'x') + "\"}")},
  };
  for (auto& tc : cases) {
    // Each case moves the clock 600 s so the throttle lets a real attempt through.
    advance(600);
    svc.queue("catalog", tc.reply);
    fetchCatalog();
    EXPECT_EQ(testsupport::readFile(catalogPath()), good) << tc.why;
    ASSERT_TRUE(getCatalog()) << tc.why;
    EXPECT_TRUE(getCatalog()->game) << tc.why;
  }
}

TEST_F(GameCatalog, OfflineRestartUsesTheCache) {
  const std::string good = R"({"game":true,"items":[{"id":"neck:scarf","name":"Schal"}]})";
  svc.setCatalog(FakeReply::json(200, good));
  fetchCatalog();
  resetCatalog();  // a new process
  // Offline, the fetch cannot replace anything, so the lookup below rests on the cache alone.
  goOffline();
  loadCatalogCache();
  fetchCatalog();
  auto it = catItemByID("neck:scarf");
  ASSERT_TRUE(it);
  EXPECT_EQ(it->name, "Schal");

  // A damaged cache is ignored: no catalogue, the game counts as on.
  ASSERT_TRUE(testsupport::writeFile(catalogPath(), "{\"game\":fal"));
  resetCatalog();
  loadCatalogCache();
  EXPECT_FALSE(getCatalog());
  // With no catalogue at all the game counts as on.
  EXPECT_TRUE(gameOn(getCfg()));
}

}  // namespace
