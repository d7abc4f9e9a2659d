// The hub's parts of the play state and catalogue: zero reads, omitted-when-empty keys, wrong
// types, and a full round trip.
#include <gtest/gtest.h>

#include "base/config.h"
#include "play/playrec.h"
#include "hub/hubstate.h"
#include "support/cfgscope.h"

using nlohmann::json;

namespace {

// Every hub field of the play state set to something other than zero.
hubStateExtra fullState() {
  hubStateExtra h;
  h.wheel = {true, 2, 1};
  h.week = {"2027-W03", {{"g1", "Spiel 3×", 3, 1, false}}, true, false, true};
  h.room = {{{"room:sofa", 2, 1, true}, {"room:rug", 0, 3, false}}, "room:wall_blue", "room:floor_oak",
            {{"room:fern", 2, 4, true}}};
  h.tricks = {{"spin", "Drehen", 2, 5, false, true}};
  h.daily = {{"head:cap", 80, 120, false}};
  h.sets = {{"set:sea", 3, 5, false}};
  // One colour has a "#" and the others do not; the round trip expects each back exactly as given.
  h.custom = furCustom{"#112233", "445566", "dots", "778899"};
  h.ref = {"ABC123", 4, hubRefReward{5, 1, "head:crown"}, hubReferred{false, 2, 7}};
  h.events = {3, 5};
  h.titles = {"title:hero"};
  h.friends = {2, {{"VISIT1", 20, 1800000000000}}};
  h.secrets = {1, 9, {{"species:crab", "Schreib meinen Namen"}}};
  return h;
}

hubCatalogExtra fullCatalog() {
  hubCatalogExtra h;
  // The fractional pct values (40.5, 2.5) check that doubles survive writing and parsing.
  h.wheel = catWheel{3, {{0, "coins", 50, "", "", false, 40.5}, {1, "item", 0, "head:cap", "rare", true, 2.5}}};
  h.chest = catChest{100, {{"rare", 60}, {"epic", 30}}};
  h.events = catEvents{4, {"clover", "coin"}, catEventCoins{5, 25}, 10, 100};
  h.tricks = {{"spin", "Drehen", 5, json{{"coins", 50}}}};
  h.sets = {{"set:sea", "Meer", "sea", {"head:shell", "neck:pearl"}, json{{"item", "back:wave"}}}};
  h.daily = {{"head:cap", 80, 120, false}};
  h.referral = catReferral{200, 7, {{1, "head:party"}, {5, "back:cape"}}};
  h.friends = catFriends{10, 50, 3, 20};
  h.customFur = catCustomFur{500, {"dots", "belly"}};
  return h;
}

TEST(HubState, NothingReadsAsZero) {
  // Null, an empty object, a string, an array and an object holding only a service key all read as
  // a zero state and a zero catalogue.
  for (const json& st : {json(), json::object(), json("state"), json::array(), json{{"level", 3}}}) {
    EXPECT_EQ(readHubState(st), hubStateExtra{}) << st.dump();
    EXPECT_EQ(readHubCatalog(st), hubCatalogExtra{}) << st.dump();
  }
}

TEST(HubState, RoundTripsBesideTheServiceKeys) {
  json st = {{"level", 7}, {"coins", 120}};
  // The hub keys are written into the existing object, and the round trip then compares the whole
  // hub state.
  writeHubState(st, fullState());
  EXPECT_EQ(st["level"], 7);  // the service's own keys stay
  EXPECT_EQ(st["coins"], 120);
  EXPECT_EQ(readHubState(st), fullState());
  // Through the stored record and text, as the configuration keeps it.
  EXPECT_EQ(readHubState(json::parse(playStateRecord(st).dump())), fullState());

  json cat = {{"game", true}};
  writeHubCatalog(cat, fullCatalog());
  EXPECT_EQ(cat["game"], true);
  // The catalogue round trip also goes through text, via dump and parse.
  EXPECT_EQ(readHubCatalog(json::parse(cat.dump())), fullCatalog());
}

TEST(HubState, ZerosLeaveOutWhatIsMarkedSo) {
  // Written over a full state, so a key that stays behind would show.
  json st;
  writeHubState(st, fullState());
  // Writing zeros over a full state removes tricks, sets, custom and titles, but keeps the other
  // eight keys with their optional members (nextReward, referred, pending, how) left out; either
  // way the state reads back as zero.
  writeHubState(st, hubStateExtra{});
  for (const char* key : {"tricks", "sets", "custom", "titles"}) EXPECT_FALSE(st.contains(key)) << key;
  for (const char* key : {"wheel", "week", "room", "daily", "ref", "events", "friends", "secrets"})
    EXPECT_TRUE(st.contains(key)) << key;
  EXPECT_FALSE(st["ref"].contains("nextReward"));
  EXPECT_FALSE(st["ref"].contains("referred"));
  EXPECT_FALSE(st["friends"].contains("pending"));
  EXPECT_FALSE(st["secrets"].contains("how"));
  EXPECT_EQ(readHubState(st), hubStateExtra{});

  // flip only when set
  hubStateExtra h;
  h.room.layout = {{"room:sofa", 1, 2, false}, {"room:lamp", 3, 0, true}};
  // A layout entry gets "flip" only when it is true: entry 0 (false) has no member, entry 1 has
  // true.
  writeHubState(st, h);
  EXPECT_FALSE(st["room"]["layout"][0].contains("flip"));
  EXPECT_EQ(st["room"]["layout"][1]["flip"], true);

  json cat;
  writeHubCatalog(cat, fullCatalog());
  writeHubCatalog(cat, hubCatalogExtra{});
  // Unlike the state, a zero catalogue drops every key and leaves an empty object.
  EXPECT_EQ(cat, json::object());

  // A wheel field keeps idx, kind and pct; the rest only when set. Empty raw rewards and bonuses
  // are left out.
  hubCatalogExtra c;
  c.wheel = catWheel{1, {{4, "nothing", 0, "", "", false, 0}}};
  c.tricks = {{"spin", "Drehen", 5, json::object()}};
  c.sets = {{"set:sea", "Meer", "", {}, json()}};
  writeHubCatalog(cat, c);
  // pct stays even at 0.0, while the empty item, rarity and false flag are left out.
  EXPECT_EQ(cat["wheel"]["fields"][0], (json{{"idx", 4}, {"kind", "nothing"}, {"pct", 0.0}}));
  EXPECT_FALSE(cat["tricks"][0].contains("reward"));
  EXPECT_FALSE(cat["sets"][0].contains("bonus"));
}

TEST(HubState, WrongTypesReadAsMissing) {
  const struct {
    const char* doc;
    const char* why;
  } cases[] = {
      {R"({"wheel": 5, "week": [], "room": "x", "tricks": "x", "daily": {"items": {}}, "sets": 3})", "whole keys"},
      {R"({"custom": "ff0000", "ref": {"nextReward": 1, "referred": []}, "titles": "hero"})", "absent objects"},
      {R"({"wheel": {"ready": 1, "spinsLeft": "2", "jokers": 1.5}})", "members"},
      {R"({"room": {"layout": [1, "x", null], "plants": [{"id": 7, "stage": "2"}]}})", "list elements"},
      {R"({"friends": {"pending": [{"until": 18446744073709551615}]}, "secrets": {"how": {"a": 1}}})",
       "too big, not text"},
      {R"({"events": {"caught": true}, "titles": [1, {}]})", "texts of a list"},
  };
  for (const auto& t : cases) {
    json st = json::parse(t.doc);
    hubStateExtra h;
    // A wrong type anywhere must not throw; it reads as missing.
    ASSERT_NO_THROW(h = readHubState(st)) << t.why;
    hubStateExtra want;
    // Elements that are objects still count, with their wrong members at zero.
    if (std::string(t.why) == "list elements") want.room.plants = {hubPlant{}};
    if (std::string(t.why) == "too big, not text") want.friends.pending = {hubPendingGift{}};
    EXPECT_EQ(h, want) << t.why;
  }
  const char* catalogs[] = {
      R"({"wheel": [], "chest": 1, "events": "x", "tricks": {}, "sets": "x", "daily": 1, "referral": [],)"
      R"( "friends": true, "customFur": "x"})",
      R"({"chest": {"odds": {"rare": "60", "epic": 1.5}}})",
  };
  // Every catalogue key of the wrong type reads as absent, so the whole catalogue is zero.
  hubCatalogExtra got = readHubCatalog(json::parse(catalogs[0]));
  EXPECT_EQ(got, hubCatalogExtra{});
  got = readHubCatalog(json::parse(catalogs[1]));
  // The chest object itself is kept, but the string "60" and the fractional 1.5 are both dropped
  // from its odds.
  ASSERT_TRUE(got.chest);
  EXPECT_TRUE(got.chest->odds.empty());
}

TEST(HubState, ConfigurationCustomFur) {
  // The scope puts a full hub state, beside the service's level key, into the configuration that
  // getCfg returns.
  testsupport::cfgScope scope([](Config& c) {
    json st = {{"level", 2}};
    writeHubState(st, fullState());
    c.playState = rawJson(st);
  });
  EXPECT_EQ(customFurOf(getCfg()), fullState().custom);
  EXPECT_EQ(hubStateOf(getCfg()), fullState());
  {
    // Inside this inner scope a null play state gives no custom fur and a zero hub state.
    testsupport::cfgScope none([](Config& c) { c.playState = rawJson(json()); });
    EXPECT_EQ(customFurOf(getCfg()), std::nullopt);
    EXPECT_EQ(hubStateOf(getCfg()), hubStateExtra{});
  }
}

}  // namespace
