// Item lookups: prices, ownership and how-to-get texts of world and catalogue items, display names,
// set progress, worn catalogue items and colour texts.
#include "pet/itemnames.h"
#include "play/items.h"
#include "kit/paint.h"
#include "play/itemsdb.h"

#include "support/playenv.h"
#include "itemart/db.h"

using nlohmann::json;

namespace {

// Fixture with helpers that write the play state and fetch an item that must be in the item
// database.
struct Items : PlayEnv {
  // The play state: the owned ids and, when given, the level.
  void play(std::vector<std::string> owned, int level = 0) {
    // "owned" is always written. "level" is written only when it is non-zero, so level 0 stands
    // for a state with no level key at all.
    json st = {{"owned", owned}};
    if (level) st["level"] = level;
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  static const itemart::Item& dbItem(const std::string& id) {
    const itemart::Item* it = itemsDB()->Item(id);
    // Throwing fails the test at this lookup instead of dereferencing a null item.
    if (!it) throw std::runtime_error(id + " is not in the catalogue");
    return *it;
  }
};

// With no catalogue set, itemPrice uses built-in prices. Items that are not sold for coins, and
// unknown or empty ids, give 0.
TEST_F(Items, PriceByCatalogueWorldRowAndLockRule) {
  const struct {
    const char* id;
    int64_t price;
  } builtIn[] = {
      {"head:astronaut", 900},       // epic, for coins
      {"face:pixelshades", 150},     // common
      {"species:phoenix", 2000},     // legend
      {"back:guitar", 400},          // rare
      {"neck:flamescarf", 0},        // streak
      {"head:topper", 0},            // level
      {"head:santahat", 0},          // advent
      {"head:earmuffs", 0},          // pass
      {"head:partyteam", 0},         // team
      {"head:royalcrown", 0},        // everyone owns it
      {"head:crown", 900},           // lock rule, one of the four dear ones
      {"neck:pearls", 400},          // lock rule
      {"head:nosuchthing", 0},
      {"", 0},
  };
  for (const auto& t : builtIn) EXPECT_EQ(itemPrice(t.id), t.price) << t.id;

  // A catalogue entry wins, also with no price at all.
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[{"id":"head:astronaut","price":{"coins":77}},)"
                         R"({"id":"head:crown"}]})"));
  // Once the catalogue is set, astronaut takes the catalogue's 77. Crown is listed without a
  // price, so it gives 0 even though the lock rule priced it at 900. Pearls is not in the
  // catalogue and keeps its lock-rule 400.
  EXPECT_EQ(itemPrice("head:astronaut"), 77);
  EXPECT_EQ(itemPrice("head:crown"), 0);
  EXPECT_EQ(itemPrice("neck:pearls"), 400);
}

// Each case gives one expected hint. worldLockHint must return it, and itemOwnedC must say owned
// exactly when the hint is empty.
TEST_F(Items, WorldOwnershipAndHowToGetIt) {
  const struct {
    const char* id;
    std::vector<std::string> owned;
    int level;
    const char* hint;  // "" = owned
  } cases[] = {
      {"head:topper", {}, 25, ""},  // level reached, the owned set need not list it
      {"head:topper", {}, 24, "Level 25"},
      {"head:topper", {}, 0, "Level 25"},  // no play state level at all
      {"head:topper", {"head:topper"}, 3, ""},
      {"neck:flamescarf", {}, 0, "🔥 7 Tage"},
      {"head:santahat", {}, 0, "Advent 2026 · Tür 1"},
      {"head:astronaut", {}, 0, "🪙 900"},
      {"head:astronaut", {"head:astronaut"}, 0, ""},
      {"back:snowwings", {}, 0, "Saison-Pass · Stufe 30"},
      {"head:partyteam", {}, 0, "Team-Ziel"},
      {"back:company", {}, 0, ""},  // everyone owns it
  };
  for (const auto& t : cases) {
    // Rewrites the owned set and level for every case, so no state leaks in from the case before.
    play(t.owned, t.level);
    Config c = getCfg();
    const wItem* w = worldItem(t.id);
    ASSERT_TRUE(w) << t.id;
    EXPECT_EQ(worldLockHint(*w, c), t.hint) << t.id << " level " << t.level;
    EXPECT_EQ(itemOwnedC(*w, c), std::string(t.hint).empty()) << t.id;
  }
  // The English texts change only their words; numbers such as the 7 days and door 1 stay as they
  // are.
  setUiLanguage("en");
  play({});
  EXPECT_EQ(worldLockHint(*worldItem("neck:flamescarf"), getCfg()), "🔥 7 days");
  EXPECT_EQ(worldLockHint(*worldItem("head:santahat"), getCfg()), "Advent 2026 · Door 1");
}

// Checks the size of the world table and its count per slot. Each id must equal slot + ":" + key.
TEST_F(Items, WorldTableShape) {
  ASSERT_EQ(worldItems.size(), 67u);
  std::map<std::string, int> bySlot;
  for (const wItem& w : worldItems) {
    bySlot[w.slot]++;
    EXPECT_EQ(w.slot + ":" + w.key, w.id);
    // Compares pointers: worldItem must return the table's own entry, not a copy.
    EXPECT_EQ(worldItem(w.id), &w);
  }
  EXPECT_EQ(bySlot, (std::map<std::string, int>{
                        {"head", 14}, {"neck", 10}, {"face", 7}, {"back", 16}, {"fur", 12}, {"species", 8}}));
  // Their cloths and furs join the built-in lists, after the built-in rows.
  EXPECT_EQ(clothList().size(), 28u + 33u);
  // The world cloths come after the 28 built-in cloth rows, so index 28 is the first world cloth.
  EXPECT_EQ(clothList()[28].key, "goldchain");
  EXPECT_EQ(furList().size(), 42u);
  // Likewise, index 30 of the fur list is the first world fur.
  EXPECT_EQ(furList()[30].key, "neon");
  EXPECT_EQ(furList()[30].body, RGB(0xFF, 0x50, 0xC8));
  EXPECT_EQ(furList()[31].eye, 0u) << "camo has no eye colour of its own";
}

// Each case shows which source answers for an id. An id that no source names comes back as the id
// itself, including ids with an empty key, an empty slot, no colon, or an unknown slot.
TEST_F(Items, DisplayNameFallsThroughEverySource) {
  const itemart::Item& dbHead = dbItem("head:pirate_tricorn");
  const struct {
    std::string id, name;
  } cases[] = {
      {"head:pirate_tricorn", dbHead.Name.De},
      {"fur:neon", "Neon"},                // the world table, not the fur list
      {"head:topper", "Samt-Zylinder"},
      {"head:crown", "Krone"},             // headName
      {"neck:bowtie", "Fliege"},
      {"face:bowtie", "Fliege"},           // a cloth of any slot
      {"species:cat", "Katze"},
      {"fur:mint", "Minze"},
      {"head:zzz", "head:zzz"},            // headName says "Automatisch": on to the id
      {"head:", "head:"},
      {":x", ":x"},
      {"room", "room"},
      {"hat:unknownslot", "hat:unknownslot"},
  };
  for (const auto& t : cases) EXPECT_EQ(itemDisplayName(t.id), t.name) << t.id;

  // The later catalogue now names "head:zzz" and the key-less "head:". An empty catalogue name
  // counts as no name.
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[{"id":"head:zzz","name":"Zickzack"},{"id":"head:","name":"Leer"},)"
                         R"({"id":"neck:gone","name":""}]})"));
  EXPECT_EQ(itemDisplayName("head:zzz"), "Zickzack");
  EXPECT_EQ(itemDisplayName("head:"), "Leer");
  EXPECT_EQ(itemDisplayName("neck:gone"), "neck:gone") << "an empty catalogue name is not shown";

  // In English, the item database's En text and the English built-in names are used.
  setUiLanguage("en");
  EXPECT_EQ(itemDisplayName("head:pirate_tricorn"), dbHead.Name.En);
  EXPECT_EQ(itemDisplayName("fur:mint"), "Mint");
  EXPECT_EQ(itemDisplayName("species:cat"), "Cat");
}

// hexCol skips surrounding spaces and accepts one optional '#'. It needs exactly six hex digits,
// in either case; any other text returns def.
TEST(ItemColours, HexCol) {
  const COLORREF def = RGB(1, 2, 3);
  const struct {
    std::string text;
    COLORREF want;
  } cases[] = {
      {"  #aB12Cd ", RGB(0xAB, 0x12, 0xCD)},
      {"ab12cd", RGB(0xAB, 0x12, 0xCD)},
      {"ff0000", RGB(255, 0, 0)},
      {"#000000", RGB(0, 0, 0)},  // black is a colour, not the default
      {"#ABCDE", def},
      {"#ABCDEF0", def},
      {"#ABCDEG", def},
      {"##ABCDEF", def},
      {"", def},
  };
  for (auto& tc : cases) EXPECT_EQ(hexCol(tc.text, def), tc.want) << tc.text;
}

// dbSetProgress counts the owned members of a set against its size. bonus is true when every
// member is owned, or when the set's bonus item is owned.
TEST_F(Items, SetProgress) {
  const itemart::DB& db = *itemsDB();
  ASSERT_FALSE(db.Sets.empty());
  const itemart::Set& real = db.Sets[0];
  ASSERT_GE(real.Items.size(), 2u);

  // A default set has no items, so 0 of 0 counts as complete.
  itemart::Set empty;
  play({});
  setProgress p = dbSetProgress(empty, getCfg());
  EXPECT_EQ(p.owned, 0);
  EXPECT_EQ(p.total, 0);
  EXPECT_TRUE(p.bonus) << "an empty set is complete";

  play(real.Items);
  p = dbSetProgress(real, getCfg());
  EXPECT_EQ(p.owned, p.total);
  EXPECT_TRUE(p.bonus) << "complete without owning the bonus item";

  play({real.Items[0]});
  p = dbSetProgress(real, getCfg());
  EXPECT_EQ(p.owned, 1);
  EXPECT_EQ(p.total, int(real.Items.size()));
  EXPECT_FALSE(p.bonus);
  // Only one member is owned here, so bonus comes from owning the bonus item alone.
  play({real.Items[0], real.Bonus.ID});
  EXPECT_TRUE(dbSetProgress(real, getCfg()).bonus) << "the bonus item owned";

  // Ids the catalogue lacks count in the total, never as owned.
  itemart::Set odd;
  // The second id is also owned, but it still does not count toward owned.
  odd.Items = {real.Items[0], "head:not_in_catalogue"};
  play({real.Items[0], "head:not_in_catalogue"});
  p = dbSetProgress(odd, getCfg());
  EXPECT_EQ(p.owned, 1);
  EXPECT_EQ(p.total, 2);
}

// Each built item carries one feature, so each case shows the hint that feature gives by itself. A
// null item, or an owned one, gives "".
TEST_F(Items, CatalogueLockHints) {
  auto item = [](std::vector<std::string> src) {
    itemart::Item it;
    // This id is not in the database, so the hint can come only from the fields set here.
    it.ID = "head:test_hint_only";
    it.Src = std::move(src);
    return it;
  };
  itemart::Item secret = item({"event"});
  secret.Secret = true;
  secret.Hint = itemart::Text{"Im Dunkeln suchen", "Search in the dark"};
  itemart::Item occasion = item({"shop"});
  occasion.Occ = itemart::Text{"Zum Geburtstag", ""};
  itemart::Item shop = item({"set", "shop"});
  shop.Price = 50;
  itemart::Item wheelOnly = item({"wheel"});
  // wheelOnly has no coin price because neither "shop" nor "daily" is among its sources, so its
  // hint falls to its first listed source.
  wheelOnly.Price = 50;  // a price without "shop" or "daily" is no coin price
  itemart::Item level = item({"level"});
  // n is stored as the double 7.0 and still shows as "Level 7".
  level.Unlock = {{"kind", "level"}, {"n", 7.0}};
  itemart::Item streak = item({"streak"});
  streak.Unlock = {{"kind", "streak"}, {"n", 3}};
  itemart::Item refs = item({"referral"});
  refs.Unlock = {{"kind", "referrals"}, {"n", 2}};
  itemart::Item otherKind = item({"friend"});
  // The "quests" unlock kind has no text, so the hint moves on to the sources and names "friend".
  otherKind.Unlock = {{"kind", "quests"}, {"n", 2}};
  const struct {
    const char* what;
    const itemart::Item* it;
    const char* hint;
  } cases[] = {
      {"secret", &secret, "🔮 Im Dunkeln suchen"},
      {"occasion", &occasion, "✨ Zum Geburtstag"},
      {"shop price", &shop, "🪙 50"},
      {"first listed source", &wheelOnly, "Glücksrad"},
      {"level", &level, "Level 7"},
      {"streak", &streak, "🔥 3 Tage"},
      {"referrals", &refs, "👋 2 geworbene Freunde"},
      {"unknown kind goes on to the sources", &otherKind, "Freunde-Geschenk"},
      {"no item", nullptr, ""},
  };
  // An empty owned set, so none of the items below counts as owned.
  play({});
  for (const auto& t : cases) EXPECT_EQ(dbLockHint(t.it, getCfg()), t.hint) << t.what;

  itemart::Item plain = item({"shop", "set"});
  // With sources "shop" and "set" but no price and no unlock rule, the generic locked text is
  // shown.
  EXPECT_EQ(dbLockHint(&plain, getCfg()), "gesperrt") << "shop and set, no price, no rule";
  play({secret.ID});
  EXPECT_EQ(dbLockHint(&secret, getCfg()), "") << "owned";

  // A set's bonus item, listed only as the set's bonus, names its set.
  const itemart::Set& set = itemsDB()->Sets[0];
  // The set's bonus item has "set" as its only source, so its hint names the set through the set's
  // German name.
  const itemart::Item& bonus = dbItem(set.Bonus.ID);
  ASSERT_EQ(bonus.Src, std::vector<std::string>{"set"});
  play({});
  EXPECT_EQ(dbLockHint(&bonus, getCfg()), "Set-Bonus „" + set.Name.De + "“");
  setUiLanguage("en");
  EXPECT_EQ(dbLockHint(&secret, getCfg()), "🔮 Search in the dark");
  // Occ has no English text, so the German one is shown in English as well.
  EXPECT_EQ(dbLockHint(&occasion, getCfg()), "✨ Zum Geburtstag") << "no English text: the German one";
}

// wornDB returns the item for a slot's configured key only when that item is owned.
TEST_F(Items, WornCatalogueItemOnlyWhenOwned) {
  const itemart::Item& aura = dbItem("aura:fire_flamering");
  {
    std::lock_guard lk(cfgMu);
    // The configuration stores the item's Key, while ownership is checked against its ID.
    cfg.auraItem = aura.Key;
  }
  play({});
  EXPECT_EQ(wornDB("aura", getCfg()), nullptr) << "not owned";
  play({aura.ID});
  EXPECT_EQ(wornDB("aura", getCfg()), &aura);
  EXPECT_EQ(wornDB("room", getCfg()), nullptr) << "no configuration key";
  // An empty key finds no item.
  EXPECT_EQ(dbItemKey("aura", ""), nullptr);
}

}  // namespace
