// The hub's parts of the play state and of the game catalogue: typed records read from and written
// into the stored JSON objects, whose top level they share with the service's own keys.
//
// Reading never throws: a missing key, or a value of another type, reads as zero (false, 0, "",
// an empty list, an absent object); list elements that are no objects are skipped. Writing puts
// the keys back at the top level and leaves out what is marked below as left out when empty.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "play/wardrobe.h"

struct Config;

// ---- records of the play state ----

struct hubWeekGoal {
  std::string id, text;
  int64_t goal = 0, have = 0;
  bool done = false;
  bool operator==(const hubWeekGoal&) const = default;
};
// A placed room piece on its grid cell; "flip" is left out when false.
struct hubRoomEntry {
  std::string id;
  int64_t x = 0, y = 0;
  bool flip = false;
  bool operator==(const hubRoomEntry&) const = default;
};
// A plant: stage 0 is the first.
struct hubPlant {
  std::string id;
  int64_t stage = 0, stages = 0;
  bool wateredToday = false;
  bool operator==(const hubPlant&) const = default;
};
// One trick of the play state: days trained so far, days needed, learned, trained today.
struct hubTrick {
  std::string id, name;
  int64_t days = 0, need = 0;
  bool learned = false, trainedToday = false;
  bool operator==(const hubTrick&) const = default;
};
// A daily offer: today's price, the price before, already owned.
struct hubDaily {
  std::string id;
  int64_t price = 0, was = 0;
  bool owned = false;
  bool operator==(const hubDaily&) const = default;
};
// The next referral reward: at n referrals, still missing, the item given.
struct hubRefReward {
  int64_t n = 0, missing = 0;
  std::string item;
  bool operator==(const hubRefReward&) const = default;
};

struct hubWheelState {
  bool ready = false;
  int64_t spinsLeft = 0, jokers = 0;
  bool operator==(const hubWheelState&) const = default;
};
struct hubWeekState {
  std::string id;
  std::vector<hubWeekGoal> goals;
  bool chestReady = false, opened = false, on = false;
  bool operator==(const hubWeekState&) const = default;
};
struct hubRoomState {
  std::vector<hubRoomEntry> layout;
  std::string wall, floor;  // item ids
  std::vector<hubPlant> plants;
  bool operator==(const hubRoomState&) const = default;
};
struct hubSetState {
  std::string id;
  int64_t have = 0, total = 0;
  bool done = false;
  bool operator==(const hubSetState&) const = default;
};
struct hubReferred {
  bool done = false;
  int64_t days = 0, need = 0;
  bool operator==(const hubReferred&) const = default;
};
struct hubRefState {
  std::string code;
  int64_t count = 0;
  std::optional<hubRefReward> nextReward;  // left out when absent
  std::optional<hubReferred> referred;     // left out when absent
  bool operator==(const hubRefState&) const = default;
};
struct hubEventsState {
  int64_t caught = 0, max = 0;
  bool operator==(const hubEventsState&) const = default;
};
// A visit code not yet redeemed; until in ms since the Unix epoch.
struct hubPendingGift {
  std::string code;
  int64_t gift = 0, until = 0;
  bool operator==(const hubPendingGift&) const = default;
};
struct hubFriendsState {
  int64_t giftsLeft = 0;
  std::vector<hubPendingGift> pending;  // left out when empty
  bool operator==(const hubFriendsState&) const = default;
};
struct hubSecretsState {
  int64_t found = 0, total = 0;
  std::map<std::string, std::string> how;  // item id -> hint; left out when empty
  bool operator==(const hubSecretsState&) const = default;
};

// The hub's keys of the play state.
struct hubStateExtra {
  hubWheelState wheel;
  hubWeekState week;
  hubRoomState room;
  std::vector<hubTrick> tricks;  // left out when empty
  std::vector<hubDaily> daily;   // under "daily": {"items": [...]}
  std::vector<hubSetState> sets;  // left out when empty
  std::optional<furCustom> custom;  // left out when absent
  hubRefState ref;
  hubEventsState events;
  std::vector<std::string> titles;  // left out when empty
  hubFriendsState friends;
  hubSecretsState secrets;
  bool operator==(const hubStateExtra&) const = default;
};

// ---- records of the catalogue (every object left out when absent, every list when empty) ----

// A wheel field; all but idx, kind and pct are left out when zero.
struct catWheelField {
  int64_t idx = 0;
  std::string kind;
  int64_t coins = 0;
  std::string item, rarity;
  bool jackpot = false;
  double pct = 0;
  bool operator==(const catWheelField&) const = default;
};
struct catTrick {
  std::string id, name;
  int64_t days = 0;
  nlohmann::json reward;  // kept as sent; left out when null or empty
  bool operator==(const catTrick&) const = default;
};
struct catSet {
  std::string id, name, theme;
  std::vector<std::string> items;
  nlohmann::json bonus;  // kept as sent; left out when null or empty
  bool operator==(const catSet&) const = default;
};
struct catWheel {
  int64_t spins = 0;
  std::vector<catWheelField> fields;
  bool operator==(const catWheel&) const = default;
};
struct catChest {
  int64_t coins = 0;
  std::map<std::string, int64_t> odds;
  bool operator==(const catChest&) const = default;
};
struct catEventCoins {
  int64_t min = 0, max = 0;
  bool operator==(const catEventCoins&) const = default;
};
struct catEvents {
  int64_t perDay = 0;
  std::vector<std::string> kinds;
  std::optional<catEventCoins> coins;
  int64_t goldPct = 0, goldCoins = 0;
  bool operator==(const catEvents&) const = default;
};
struct catRefTier {
  int64_t n = 0;
  std::string item;
  bool operator==(const catRefTier&) const = default;
};
struct catReferral {
  int64_t coins = 0, days = 0;
  std::vector<catRefTier> tiers;
  bool operator==(const catReferral&) const = default;
};
struct catFriends {
  int64_t giftMin = 0, giftMax = 0, giftsPerDay = 0, coins = 0;
  bool operator==(const catFriends&) const = default;
};
struct catCustomFur {
  int64_t coins = 0;
  std::vector<std::string> patterns;
  bool operator==(const catCustomFur&) const = default;
};

// The hub's keys of the catalogue.
struct hubCatalogExtra {
  std::optional<catWheel> wheel;
  std::optional<catChest> chest;
  std::optional<catEvents> events;
  std::vector<catTrick> tricks;
  std::vector<catSet> sets;
  std::vector<hubDaily> daily;
  std::optional<catReferral> referral;
  std::optional<catFriends> friends;
  std::optional<catCustomFur> customFur;
  bool operator==(const hubCatalogExtra&) const = default;
};

// ---- reading and writing ----

// The hub's part of a play state object (anything else reads as all zero).
hubStateExtra readHubState(const nlohmann::json& st);
// Writes the hub's keys into st (made an object first when it is none); other keys stay.
void writeHubState(nlohmann::json& st, const hubStateExtra& h);
hubCatalogExtra readHubCatalog(const nlohmann::json& cat);
void writeHubCatalog(nlohmann::json& cat, const hubCatalogExtra& h);

// The hub's part of the configuration's play state.
hubStateExtra hubStateOf(const Config& c);
// The hub's part of the loaded catalogue; all absent when none is loaded.
hubCatalogExtra hubCatalogNow();
