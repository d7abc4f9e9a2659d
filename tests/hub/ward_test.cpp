// The wardrobe: the order and filters of the tile list, its cache following what is owned, tile
// borders of unknown tiers, the try-on that never reaches the configuration, wearing a look in
// part, the double click, the saved outfits' padding and trimming, the random look, and the set
// subtitle naming the set's size.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "base/config.h"
#include "base/random.h"
#include "pet/itemnames.h"
#include "mascot/itemdraw.h"
#include "play/itemsdb.h"
#include "support/playenv.h"
#include "hub/hubdraw.h"
#include "hub/ward.h"
#include "itemart/db.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/heldclock.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Builds a test tile whose key equals its id. An empty name falls back to the id, and the slot is
// left at its default.
wardItem tile(const char* id, bool owned, bool secret = false, bool buyable = false, const char* rarity = "common",
              const char* name = "", bool isNew = false, const char* anim = "", const char* hint = "") {
  wardItem t;
  t.id = id;
  t.key = id;
  t.name = *name ? name : id;
  t.owned = owned;
  t.secret = secret;
  t.buyable = buyable;
  t.rarity = rarity;
  t.isNew = isNew;
  t.anim = anim;
  t.hint = hint;
  return t;
}

std::vector<std::string> ids(const std::vector<wardItem>& v) {
  std::vector<std::string> out;
  for (const wardItem& t : v) out.push_back(t.id);
  return out;
}

// The page state put back after each test: it lives as long as the program.
struct WardState {
  WardState() { reset(); }
  ~WardState() { reset(); }
  // Puts the global page state back to the head tab, the "all" filter, no search, no try-on and no
  // selection, and drops wardForget's cached data. It runs on construction and destruction, so a
  // test neither inherits nor leaks state.
  static void reset() {
    ward.tab = "head";
    ward.filter = "all";
    ward.search.clear();
    ward.look = {};
    ward.trying = false;
    ward.sel.clear();
    ward.furDraft.reset();
    wardForget();
  }
};

// Expected order: owned tiles first, then buyable, then locked and not for sale, then secret. Each
// group keeps list order, so b comes before e and d before f.
TEST(WardFiltered, OwnedFirstThenOpenBeforeSecretAndBuyableBeforeNot) {
  WardState keep;
  std::vector<wardItem> list = {
      tile("a", false, true, false),   // secret
      tile("b", true),                 // owned
      tile("c", false, false, false),  // locked, not for sale
      tile("d", false, false, true),   // buyable
      tile("e", true),                 // owned, after b in list order
      tile("f", false, false, true),   // buyable, after d
  };
  EXPECT_EQ(ids(wardFiltered(list)), (std::vector<std::string>{"b", "e", "d", "f", "c", "a"}));
}

// "known" is a secret but owned, so it sorts with the owned tiles and counts as owned. Its hint is
// not searched, so "keller" finds only the locked "mystery".
TEST(WardFiltered, FiltersAndSearch) {
  WardState keep;
  std::vector<wardItem> list = {
      tile("crown", true, false, false, "legend", "Krone"),
      tile("cap", false, false, false, "common", "Kappe", true),
      tile("glow", false, false, false, "rare", "Glühen", false, "pulse"),
      tile("odd", true, false, false, "sparkly", "Seltsam"),  // a tier outside the order
      tile("mystery", false, true, false, "secret", "Kronjuwel", false, "", "🔮 Finde die Krone im Keller"),
      tile("known", true, true, false, "secret", "Geheimnis", false, "", "im Keller"),
  };
  const struct {
    const char* why;
    const char* filter;
    const char* search;
    std::vector<std::string> want;
  } cases[] = {
      {"everything", "all", "", {"crown", "odd", "known", "cap", "glow", "mystery"}},
      {"owned", "owned", "", {"crown", "odd", "known"}},
      {"new", "new", "", {"cap"}},
      {"animated", "anim", "", {"glow"}},
      {"rare and up: unknown tiers read common", "rare", "", {"crown", "known", "glow", "mystery"}},
      {"a key of no filter drops nothing", "sets", "", {"crown", "odd", "known", "cap", "glow", "mystery"}},
      {"by name, any case, trimmed; a locked secret also by its hint", "all", "  KRONE ", {"crown", "mystery"}},
      {"a locked secret by its hint", "all", "keller", {"mystery"}},
      {"and by its name", "all", "kronjuwel", {"mystery"}},
      {"owned with a search matching nothing", "owned", "zzz", {}},
  };
  // wardFiltered reads the global filter and search, which WardState restores afterwards.
  for (const auto& c : cases) {
    ward.filter = c.filter;
    ward.search = c.search;
    EXPECT_EQ(ids(wardFiltered(list)), c.want) << c.why;
  }
}

// Every case fits cols = (w + 8) / (100 + 8), at least 1, and step = (w − 100) / (cols − 1), or 0
// for one column. For example, 540 gives 5 columns and a step of 440 / 4 = 110, so the last tile
// ends at the right edge. A width of 50, narrower than a tile, still gives one column.
TEST(WardGrid, JustifiedColumns) {
  const struct {
    int w, cols, step;
  } cases[] = {{540, 5, 110}, {100, 1, 0}, {50, 1, 0}, {208, 2, 108}, {215, 2, 115}, {660, 6, 112}};
  for (const auto& c : cases) {
    gridCols g = justifiedCols(c.w, 100, 8);
    EXPECT_EQ(g.cols, c.cols) << c.w;
    EXPECT_EQ(g.step, c.step) << c.w;
  }
}

TEST(WardTile, AnEmptyOrUnknownTierHasTheCommonBorder) {
  WardState keep;
  dpiScale = 1.0;
  makeSettingsFonts();
  Config c = defaultConfig();
  auto draw = [&](const char* rarity) {
    testsupport::Canvas canvas(120, 140);
    // The background is cleared to a non-black colour so that whole pixel buffers can be compared
    // between tiers.
    canvas.clear(0x010203);
    wardItem t = tile("head:none", true, false, false, rarity, "Keiner");
    t.slot = "head";
    t.key = "none";
    drawWardTile(canvas.dc, 10, 10, 110, 132, false, false, c, t);
    return canvas.rgba();
  };
  std::vector<uint8_t> common = draw("common");
  // An empty tier and an unknown tier draw exactly the same pixels as "common".
  for (const char* r : {"", "sparkly"}) EXPECT_EQ(draw(r), common) << "tier \"" << r << "\"";
  EXPECT_NE(draw("epic"), common) << "a real tier still shows";
}

TEST(WardTile, ALockedSecretShowsTheSecretFill) {
  WardState keep;
  dpiScale = 1.0;
  makeSettingsFonts();
  Config c = defaultConfig();
  for (bool owned : {false, true}) {
    testsupport::Canvas canvas(120, 140);
    canvas.clear(0);
    wardItem t = tile("species:crab", owned, true, false, "secret", "Krabbe", false, "", "🔮 am Strand");
    t.slot = "species";
    t.key = "crab";
    drawWardTile(canvas.dc, 0, 0, 100, 122, false, false, c, t);
    // Over 1000 pixels of the secret fill appear only while the secret is not owned. Owning it
    // shows the tile normally.
    EXPECT_EQ(canvas.count(0x33241F) > 1000, !owned) << (owned ? "owned" : "locked");
  }
}

// The wardrobe's services against the fake game service, with a hidden settings window for the
// flash and a play state the test chooses.
struct Wardrobe : PlayEnv {
  WardState keep;
  HWND window = nullptr;
  const itemart::Item* hat = nullptr;    // an items-database head item
  const itemart::Item* scarf = nullptr;  // an items-database neck item

  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    // Created without WS_VISIBLE, so it is never shown. It only gives settingsHwnd a real handle.
    window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    settingsHwnd = window;
    // The wait callback it is handed is dropped, so no flash wait runs during a test.
    setFlashWait([](std::function<void()>) {});
    // Takes the first non-secret item of each slot in database order. Later tests dereference hat
    // and scarf, so SetUp asserts that both were found.
    for (const itemart::Item* it : itemsDB()->BySlot("head"))
      if (!it->Secret && !hat) hat = it;
    for (const itemart::Item* it : itemsDB()->BySlot("neck"))
      if (!it->Secret && !scarf) scarf = it;
    ASSERT_TRUE(hat && scarf);
  }
  void TearDown() override {
    settingsHwnd = nullptr;
    DestroyWindow(window);
    setFlashWait(nullptr);
    // Clears the toast so the next test's toast checks start empty.
    settingsCtx().toast = {};
    PlayEnv::TearDown();
  }
  // Replaces the whole play state: level 3, the given coins and exactly these owned ids.
  void own(const std::vector<std::string>& owned, int coins = 0) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(json{{"level", 3}, {"coins", coins}, {"owned", owned}});
  }
  // Returns a pointer into v, which is valid only while v lives. Callers either keep the vector or
  // copy the tile within the same expression.
  const wardItem* find(const std::vector<wardItem>& v, const std::string& id) {
    for (const wardItem& t : v)
      if (t.id == id) return &t;
    return nullptr;
  }
};

TEST_F(Wardrobe, TheListFollowsWhatIsOwnedAtOnce) {
  own({});
  std::vector<wardItem> before = wardItems("head", getCfg());
  ASSERT_FALSE(before.empty());
  // Built-in entries such as "head:none" come before the database items.
  EXPECT_EQ(before[0].id, "head:none") << "built-in entries first";
  const wardItem* t = find(before, hat->ID);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->owned);
  EXPECT_FALSE(t->hint.empty()) << "a locked item says how to get it";
  // Bought a second later: the 3 s cache must not keep the old answer.
  own({hat->ID});
  std::vector<wardItem> after = wardItems("head", getCfg());
  t = find(after, hat->ID);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->owned);
  EXPECT_TRUE(t->hint.empty());
}

TEST_F(Wardrobe, SecretsAreNeverForSaleAndShopItemsAreAtTheirOwnPrice) {
  own({});
  Config c = getCfg();
  size_t secrets = 0, priced = 0;
  for (const std::string& slot : wardSlots)
    for (const wardItem& t : wardItems(slot, c)) {
      // Built-in entries have no database record and are skipped.
      if (!t.db) continue;
      if (t.secret) {
        secrets++;
        EXPECT_FALSE(t.buyable) << t.id;
        EXPECT_EQ(t.rarity, "secret") << t.id;
      } else if (t.db->Price > 0 && t.db->HasSrc("shop")) {
        priced++;
        EXPECT_TRUE(t.buyable) << t.id;
        EXPECT_EQ(t.price, t.db->Price) << t.id;
      }
    }
  EXPECT_GT(secrets, 0u);
  EXPECT_GT(priced, 0u);
}

TEST_F(Wardrobe, TryingOnLeavesTheConfigurationAndTheMascotAlone) {
  own({hat->ID});
  Config before = getCfg();
  mascotLook lookBefore = lookOf(before);
  wardItem t = *find(wardItems("head", before), hat->ID);
  // A click on an owned tile only tries it on: it sets the look, the trying flag and the
  // selection.
  wardClick(t);
  EXPECT_TRUE(ward.trying);
  EXPECT_EQ(ward.look.head, hat->Key);
  EXPECT_EQ(ward.sel, hat->ID);
  Config after = getCfg();
  EXPECT_EQ(after.headItem, before.headItem);
  EXPECT_EQ(lookOf(after), lookBefore);
  // The preview draws the tried look; the configured one is what the mascot still wears.
  testsupport::Canvas canvas(300, 800);
  panelCtx ctx;
  ctx.clientW = 300;
  ctx.clientH = 800;
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = canvas.dc;
  // Drawing the preview reads the tried look but still writes nothing back to the configuration.
  hubWardPreview(p, 0, 0, 260, hubWardPreviewH(after), after);
  EXPECT_EQ(getCfg().headItem, before.headItem);
  EXPECT_EQ(lookOf(getCfg()), lookBefore);
}

TEST_F(Wardrobe, WearingPutsOnWhatIsOwnedAndNamesTheRest) {
  own({hat->ID});
  {
    std::lock_guard lk(cfgMu);
    cfg.headItem = "none";
    cfg.neckItem = "none";
  }
  Config c = getCfg();
  // Tried parts add up across slots: the head and then the neck both end up in ward.look.
  wardClick(*find(wardItems("head", c), hat->ID));
  wardClick(*find(wardItems("neck", c), scarf->ID));
  // Wearing writes only the owned parts and names the locked ones in the toast. It then ends the
  // try-on and clears the selection.
  wardEquip();
  Config after = getCfg();
  EXPECT_EQ(after.headItem, hat->Key);
  EXPECT_EQ(after.neckItem, "none") << "the locked scarf stays off";
  EXPECT_EQ(settingsCtx().toast.text, "Noch gesperrt: " + itemDisplayName(scarf->ID));
  EXPECT_FALSE(ward.trying);
  EXPECT_TRUE(ward.sel.empty());

  own({hat->ID, scarf->ID});
  wardClick(*find(wardItems("neck", getCfg()), scarf->ID));
  wardEquip();
  EXPECT_EQ(getCfg().neckItem, scarf->Key);
  EXPECT_EQ(settingsCtx().toast.text, "Angezogen ✓");
}

TEST_F(Wardrobe, ADoubleClickWearsOnlyAnOwnedTileAndOnlyWithinHalfASecond) {
  own({hat->ID});
  testsupport::heldClock clock;
  Config c = getCfg();
  const wardItem owned = *find(wardItems("head", c), hat->ID);
  // A copy of the owned tile pointed at the neck item and marked not owned, so only ownership
  // differs between the cases.
  wardItem locked = owned;
  locked.id = scarf->ID;
  locked.slot = "neck";
  locked.key = scarf->Key;
  locked.owned = false;
  const struct {
    const char* why;
    wardItem t;
    std::chrono::milliseconds gap;
    bool worn;
  } cases[] = {
      {"owned, quick", owned, 300ms, true},
      {"owned, too slow", owned, 600ms, false},
      {"locked, quick", locked, 100ms, false},
  };
  for (const auto& k : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg.headItem = cfg.neckItem = "none";
    }
    WardState::reset();
    // Moves time well past the previous case's clicks, so this case's first click cannot pair with
    // an earlier one.
    clock.advance(10s);
    wardClick(k.t);
    clock.advance(k.gap);
    wardClick(k.t);
    Config after = getCfg();
    // A worn double click ends the try-on. The slot check below confirms that the configuration
    // took the key.
    EXPECT_EQ(!ward.trying, k.worn) << k.why;
    EXPECT_EQ((k.t.slot == "head" ? after.headItem : after.neckItem) == k.t.key, k.worn) << k.why;
  }
}

TEST_F(Wardrobe, OutfitsPadToTheSlotAndTrimBack) {
  hubOutfit a{"", "cat"}, b{"", "dog"}, c{"", "fox"}, z{"", "owl"};
  std::vector<hubOutfit> three = {a, b, c};
  // Saving at index 7 of three outfits fills indices 3 to 6 with empty outfits and puts z at 7,
  // giving eight.
  std::vector<hubOutfit> eight = outfitsSaved(three, 7, z);
  ASSERT_EQ(eight.size(), 8u);
  for (size_t j = 3; j < 7; j++) EXPECT_TRUE(empty(eight[j])) << j;
  EXPECT_EQ(eight[7], z);
  // Deleting the last outfit also drops the empty padding before it, so the list returns to the
  // original three.
  EXPECT_EQ(outfitsDeleted(eight, 7), three) << "the padding goes with the last one";
  std::vector<hubOutfit> hole = outfitsDeleted(three, 1);
  ASSERT_EQ(hole.size(), 3u) << "a middle slot keeps its place";
  EXPECT_TRUE(empty(hole[1]));
  EXPECT_EQ(outfitsDeleted(three, 9), three) << "outside the list nothing changes";
  // Saving into an empty list at index 0 needs no padding.
  EXPECT_EQ(outfitsSaved({}, 0, z), std::vector<hubOutfit>{z});

  // Through the configuration: saving into slot 8 of three and deleting it again.
  {
    std::lock_guard lk(cfgMu);
    cfg.outfits = outfitList(three);
  }
  // Index 7 is shown to the user as outfit 8, counting from one.
  saveOutfit(7);
  EXPECT_EQ(getCfg().outfits->size(), 8u);
  EXPECT_EQ(settingsCtx().toast.text, "Outfit 8 gespeichert ✓");
  deleteOutfit(7);
  EXPECT_EQ(*getCfg().outfits, three);
}

TEST_F(Wardrobe, TheRandomLookRollsOwnedItemsAndLeavesEmoteFrameAndTitle) {
  own({hat->ID});
  {
    std::lock_guard lk(cfgMu);
    cfg.emoteItem = "wave";
    cfg.frameItem = "gold";
    cfg.titleItem = "boss";
  }
  Config c = getCfg();
  auto ownedKeys = [&](const std::string& slot) {
    std::vector<std::string> keys;
    for (const wardItem& t : wardItems(slot, c))
      if (t.owned) keys.push_back(t.key);
    return keys;
  };
  bool headMissed = false, trailMissed = false;
  // Reseeding with the same value must repeat the same roll. Over 40 seeds at least one roll must
  // leave the head at "none" and one the trail empty, so a miss has to be possible.
  for (uint64_t seed = 1; seed <= 40; seed++) {
    seedRng(seed);
    hubOutfit o = rollOutfit(c);
    seedRng(seed);
    EXPECT_EQ(rollOutfit(c), o) << "the same seed, the same look";
    EXPECT_EQ(o.emote, "wave");
    EXPECT_EQ(o.frame, "gold");
    EXPECT_EQ(o.title, "boss");
    // Each rolled slot is "none" or a key the player owns, never "custom".
    for (const char* slot : {"species", "fur", "head", "neck", "face", "back"}) {
      std::vector<std::string> keys = ownedKeys(slot);
      std::string v = outfitGet(o, slot);
      EXPECT_TRUE(v == "none" || std::find(keys.begin(), keys.end(), v) != keys.end()) << slot << " " << v;
      EXPECT_NE(v, "custom") << slot;
    }
    headMissed |= o.head == "none";
    trailMissed |= o.trail.empty();
  }
  EXPECT_TRUE(headMissed) << "a head miss gives none";
  EXPECT_TRUE(trailMissed) << "a trail miss gives no trail";
}

TEST(SetList, TheSubtitleNamesTheSetsOwnSize) {
  const struct {
    bool done;
    int total;
    const char* want;
  } cases[] = {
      {false, 4, "Bonus: Münzspur – alle 4 Teile sammeln"},
      {false, 3, "Bonus: Münzspur – alle 3 Teile sammeln"},
      {false, 6, "Bonus: Münzspur – alle 6 Teile sammeln"},
      {true, 3, "✓ Bonus: Münzspur freigeschaltet"},
  };
  // The count comes from the total passed in, and a finished set gets the unlocked line with a
  // check mark instead.
  for (const auto& c : cases) EXPECT_EQ(setSubtitle("Münzspur", c.done, c.total), c.want) << c.total;
}

}  // namespace
