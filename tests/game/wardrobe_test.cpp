// The wardrobe: lock rules and their hints, worn cloths, names, and the fur and species the mascot
// is drawn in.
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "play/itemsdb.h"

#include "play/achieve.h"
#include "mascot/itemdrawdb.h"
#include "support/playenv.h"
#include "hub/hubdraw.h"
#include "itemart/db.h"
#include "itemart/render.h"
#include "mascot/mascot.h"
#include "pet/interact.h"

using nlohmann::json;

namespace {

struct Wardrobe : PlayEnv {
  // Config changes go through cfgMu like the code under test.
  void set(const std::function<void(Config&)>& fn) {
    std::lock_guard lk(cfgMu);
    fn(cfg);
  }
  // Each call replaces the whole play state, so earlier owned items and extra fields are dropped.
  void own(std::vector<std::string> ids, json extra = json::object()) {
    extra["owned"] = ids;
    set([&](Config& c) { c.playState = rawJson(extra); });
  }
};

// Achievement counts are in rows: "dancer" alone counts as two, so first, busy and dancer make
// four of five. A price is added to the hint unless the game is off. A bought item ignores its
// rule. A slot spelled "head:" matches nothing and stays unlocked.
TEST_F(Wardrobe, LockRulesCountRowsAndNameTheWay) {
  const struct {
    const char* why;
    const char* achievements;
    int64_t coins;
    std::vector<std::string> owned;
    bool gameOff;
    const char *slot, *key;
    bool locked;
    const char* hint;
  } cases[] = {
      {"three rows of ten", "first,busy,pro", 0, {}, false, "fur", "galaxy", true,
       "10 Erfolge sammeln (3/10) · 🪙 400"},
      {"game off: no price", "first,busy,pro", 0, {}, true, "fur", "galaxy", true, "10 Erfolge sammeln (3/10)"},
      {"dancer stands on two rows", "first,busy,dancer", 0, {}, false, "fur", "aurora", true,
       "5 Erfolge sammeln (4/5) · 🪙 400"},
      {"five rows", "first,busy,dancer,pro", 0, {}, false, "fur", "aurora", false, ""},
      {"no such id", "", 0, {}, false, "head:", "crown", false, ""},
      {"one achievement", "first", 0, {}, false, "head", "crown", true, "Erfolg „Fleißig“ holen · 🪙 900"},
      {"title of the last row", "", 0, {}, false, "neck", "lei", true, "Erfolg „Tanzbär“ holen · 🪙 400"},
      {"achievement there", "busy", 0, {}, false, "head", "crown", false, ""},
      {"coins found", "", 3, {}, false, "neck", "pearls", true, "8 Glücksmünzen finden (3/8) · 🪙 400"},
      {"enough coins", "", 8, {}, false, "neck", "pearls", false, ""},
      {"bought: the rule no longer counts", "", 3, {"neck:pearls"}, false, "neck", "pearls", false, ""},
      {"no rule", "", 0, {}, false, "neck", "scarf", false, ""},
      {"none", "", 0, {}, false, "neck", "none", false, ""},
      {"world item", "", 0, {}, false, "back", "guitar", true, "🪙 400"},
      {"world item everyone owns", "", 0, {}, false, "back", "company", false, ""},
  };
  // Owned list first, then the other fields, so each row starts from its own state.
  for (const auto& t : cases) {
    own(t.owned);
    set([&](Config& c) {
      c.achievements = t.achievements;
      c.coins = t.coins;
      c.gameOff = t.gameOff;
    });
    Config c = getCfg();
    EXPECT_EQ(lookLocked(t.slot, t.key, c), t.locked) << t.why;
    EXPECT_EQ(lockHint(t.slot, t.key, c), t.hint) << t.why;
  }
  set([](Config& c) { c.achievements = "dancer"; });
  EXPECT_EQ(achCount(getCfg()), 2);
}

// A catalogue hat is locked until its id is owned, and its hint is the catalogue's own. A hat set
// while not owned is not worn.
TEST_F(Wardrobe, CatalogueItemsAreLockedUntilOwned) {
  const itemart::Item& tricorn = *itemsDB()->Item("head:pirate_tricorn");
  own({});
  EXPECT_TRUE(lookLocked("head", tricorn.Key, getCfg()));
  EXPECT_EQ(lockHint("head", tricorn.Key, getCfg()), dbLockHint(&tricorn, getCfg()));
  own({tricorn.ID});
  EXPECT_FALSE(lookLocked("head", tricorn.Key, getCfg()));
  set([&](Config& c) { c.headItem = tricorn.Key; });
  EXPECT_EQ(headItem(getCfg()), tricorn.Key);
  own({});
  EXPECT_EQ(headItem(getCfg()), "") << "a locked hat is not worn";
}

// The medal needs six achievement rows and shows only on the neck. Asking for slot "hat" with a
// scarf on the neck gives nothing. World and catalogue items show only when owned, except ones
// everyone owns; "none", "auto" and unknown keys give nothing.
TEST_F(Wardrobe, WornInItsOwnSlotOnly) {
  const struct {
    const char* why;
    const char *neck, *face, *back, *achievements;
    std::vector<std::string> owned;
    const char* slot;
    const char* worn;
  } cases[] = {
      {"medal with six rows", "medal", "", "none", "first,busy,pro,petzoo,petlover,gourmet", {}, "neck", "medal"},
      {"medal with five rows", "medal", "", "none", "first,busy,pro,petzoo,petlover", {}, "neck", ""},
      {"a neck cloth on the back", "none", "", "medal", "first,busy,pro,petzoo,petlover,gourmet", {}, "back", ""},
      {"none", "none", "", "none", "", {}, "neck", ""},
      {"auto", "auto", "", "none", "", {}, "neck", ""},
      {"other slot names read the neck", "scarf", "", "none", "", {}, "hat", ""},
      {"built-in glasses", "none", "glasses", "none", "", {}, "face", "glasses"},
      {"world item not owned", "goldchain", "", "none", "", {}, "neck", ""},
      {"world item owned", "goldchain", "", "none", "", {"neck:goldchain"}, "neck", "goldchain"},
      {"world item everyone owns", "none", "", "jetpack_space", "", {}, "back", "jetpack_space"},
      {"catalogue item owned", "fire_scarf", "", "none", "", {"neck:fire_scarf"}, "neck", "fire_scarf"},
      {"catalogue item not owned", "fire_scarf", "", "none", "", {}, "neck", ""},
      {"unknown key", "nosuch", "", "none", "", {}, "neck", ""},
  };
  for (const auto& t : cases) {
    own(t.owned);
    set([&](Config& c) {
      c.neckItem = t.neck;
      c.faceItem = t.face;
      c.backItem = t.back;
      c.achievements = t.achievements;
    });
    EXPECT_EQ(wornIn(t.slot, getCfg()), t.worn) << t.why;
  }
}

// An empty key and "auto" share one name. An unknown cloth shows its key as it stands, while an
// unknown fur falls back to "Orange". Catalogue items use the German name from the item database.
TEST_F(Wardrobe, Names) {
  const struct {
    std::string key, cloth;
  } cloths[] = {{"none", "Nichts"}, {"", "Automatisch"}, {"auto", "Automatisch"}, {"medal", "Medaille"},
                {"goldchain", "Goldkette"}, {"fire_scarf", itemsDB()->Item("neck:fire_scarf")->Name.De},
                {"nosuch", "nosuch"}};
  for (const auto& t : cloths) EXPECT_EQ(clothName(t.key), t.cloth) << t.key;
  const struct {
    std::string key, fur;
  } furs[] = {{"custom", "Eigenes Fell"}, {"nosuch", "Orange"}, {"mint", "Minze"}, {"holo", "Holografisch"},
              {"fire_fade", itemsDB()->Item("fur:fire_fade")->Name.De}};
  for (const auto& t : furs) EXPECT_EQ(furName(t.key), t.fur) << t.key;
}

// A locked fur falls back to the brelvo body with no pattern, and a locked species is drawn as
// pemmi. "classic" stays classic without achievements, lion needs "pro", and yeti is drawn without
// any owned entry.
TEST_F(Wardrobe, LockedLooksFallBack) {
  const COLORREF brelvo = RGB(0x3F, 0xC1, 0xBF), mint = RGB(0x6E, 0xC8, 0xA0);
  const struct {
    const char* why;
    const char *fur, *species, *achievements;
    std::vector<std::string> owned;
    COLORREF body;
    const char* pattern;
    const char* drawnSpecies;
  } cases[] = {
      {"galaxy with three rows", "galaxy", "classic", "first,busy,pro", {}, brelvo, "", "classic"},
      {"galaxy bought", "galaxy", "classic", "", {"fur:galaxy"}, RGB(0x37, 0x28, 0x5F), "stars", "classic"},
      {"lion without pro", "mint", "lion", "", {}, mint, "", "pemmi"},
      {"lion with pro", "mint", "lion", "pro", {}, mint, "", "lion"},
      {"world fur not owned", "holo", "pemmi", "", {}, brelvo, "", "pemmi"},
      {"world fur owned", "holo", "pemmi", "", {"fur:holo"}, RGB(0xC8, 0xBE, 0xFF), "holo", "pemmi"},
      {"world species owned", "mint", "yeti", "", {}, mint, "", "yeti"},
      {"world species not owned", "mint", "mech", "", {}, mint, "", "pemmi"},
      {"catalogue fur not owned", "valentine_hearts", "pemmi", "", {}, brelvo, "", "pemmi"},
      {"catalogue fur owned", "valentine_hearts", "pemmi", "", {"fur:valentine_hearts"}, 0, "db", "pemmi"},
  };
  for (const auto& t : cases) {
    own(t.owned);
    set([&](Config& c) {
      c.fur = t.fur;
      c.species = t.species;
      c.achievements = t.achievements;
    });
    mascotLook look = lookOf(getCfg());
    // A body of 0 marks the catalogue fur, whose colour is not checked here.
    if (t.body) EXPECT_EQ(look.colours.body, t.body) << t.why;
    EXPECT_EQ(look.colours.pattern, t.pattern) << t.why;
    EXPECT_EQ(look.species, t.drawnSpecies) << t.why;
    EXPECT_EQ(look.dbFur != nullptr, std::string(t.pattern) == "db") << t.why;
  }
  // A catalogue fur's cells come from the item's own pattern (this one does not animate).
  mascotLook look = lookOf(getCfg());
  const itemart::Item* hearts = itemsDB()->Item("fur:valentine_hearts");
  for (int y : {0, 5, 11}) {
    auto [cell, handled] = dbPatternPixel(look, 2, y);
    EXPECT_TRUE(handled);
    uint32_t rgb = itemart::FurPixel(*hearts, 2, y, 0);
    // FurPixel packs red in the high byte, so it is split before RGB builds the expected cell.
    EXPECT_EQ(cell, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)) << y;
  }
  // Applying a plain fur drops the catalogue fur, so its pattern no longer answers.
  applyFurKey(look, "mint");
  EXPECT_FALSE(dbPatternPixel(look, 3, 11).second) << "another fur clears the catalogue fur";
}

// Under an empty, orange or brelvo fur the dog keeps its catalogue palette, while mint replaces it
// with mint colours.
TEST_F(Wardrobe, ASpeciesKeepsItsOwnColoursUnderTheDefaultFurs) {
  const itemart::Item* dog = itemsDB()->Item("species:dog");
  ASSERT_TRUE(dog);
  ASSERT_FALSE(dog->Draw.Pal.empty());
  for (const char* f : {"", "orange", "brelvo"}) {
    own({"species:dog"});
    set([&](Config& c) {
      c.fur = f;
      c.species = "dog";
    });
    mascotLook look = lookOf(getCfg());
    EXPECT_EQ(look.dbFur, dog) << "fur '" << f << "'";
    EXPECT_EQ(look.species, "dog");
  }
  set([](Config& c) { c.fur = "mint"; });
  mascotLook look = lookOf(getCfg());
  EXPECT_EQ(look.dbFur, nullptr);
  EXPECT_EQ(look.colours.body, RGB(0x6E, 0xC8, 0xA0));
}

TEST_F(Wardrobe, CustomFurWhenOwnedAndStored) {
  // c1 has a leading "#", c2 has none, and c3 is no colour at all.
  json custom = {{"custom", {{"c1", "#202040"}, {"c2", "FFFFFF"}, {"pat", "stars"}, {"c3", "nonsense"}}}};
  const COLORREF brelvo = RGB(0x3F, 0xC1, 0xBF), dark = RGB(0x20, 0x20, 0x40);
  const struct {
    const char* why;
    std::vector<std::string> owned;
    json state;
    const char* pattern;
    COLORREF body, eye, pat;
  } cases[] = {
      {"not owned", {}, custom, "", brelvo, RGB(0x12, 0x32, 0x34), 0},
      {"owned, nothing stored", {"fur:custom"}, json::object(), "", brelvo, RGB(0x12, 0x32, 0x34), 0},
      // dark main colour: light eyes; a pattern colour that is no colour takes the main colour
      {"owned and stored", {"fur:custom"}, custom, "custom", dark, 0xFAF0F0, dark},
  };
  mascotLook look;
  for (const auto& t : cases) {
    // Run before each row, since each row changes the owned list and the stored colours.
    forgetCustomFurCheck();
    own(t.owned, t.state);
    set([](Config& c) { c.fur = "custom"; });
    look = lookOf(getCfg());
    EXPECT_EQ(look.colours.pattern, t.pattern) << t.why;
    EXPECT_EQ(look.colours.body, t.body) << t.why;
    EXPECT_EQ(look.colours.eye, t.eye) << t.why;
    // The pattern colour is checked only when a pattern is drawn.
    if (*t.pattern) EXPECT_EQ(look.colours.pat, t.pat) << t.why;
  }
  // The belly keeps its own colour under the stars.
  EXPECT_EQ(customFurPixel(look.custom, 7, 8, 0), RGB(0xFF, 0xFF, 0xFF));
  // A cell the custom fur does not colour returns the passed colour unchanged.
  EXPECT_EQ(customFurPixel(look.custom, 1, 0, 0x123456), 0x123456u);
}

}  // namespace
