// Rarity tiers: normalising, names, stars, colours and info lines; an item's tier by source on a
// fixture; the badge's colours and width; the tier card's columns and the button.
#include <gtest/gtest.h>

#include "base/config.h"
#include "base/i18n.h"
#include "play/play.h"
#include "play/items.h"
#include "hub/rarity.h"
#include "itemart/db.h"
#include "kit/paint.h"
#include "kit/widgets.h"
#include "support/canvas.h"
#include "support/heldclock.h"

using testsupport::Canvas;

namespace {

// Puts the shared rarity state in a known form before each test: scale 1, German text, fonts built
// and the catalogue reset. TearDown also resets the catalogue and clears showRarity, so a later
// test starts with the tier card closed and no catalogue left over from this one.
struct Rarity : ::testing::Test {
  void SetUp() override {
    dpiScale = 1.0;
    setUiLanguage("de");
    makeSettingsFonts();
    resetCatalog();
  }
  void TearDown() override {
    resetCatalog();
    setUiLanguage("de");
    showRarity = false;
  }
};

TEST_F(Rarity, EveryKeyIsOneOfTheSevenTiers) {
  // One row per key. A text colour of 0 means the tier has no fixed text colour, so its text is
  // expected in its live colour.
  const struct {
    const char* key;
    int rank;
    const char* name;
    const char* stars;
    COLORREF base, text;
  } cases[] = {
      {"common", 0, "Gewöhnlich", "★", 0xA6A09A, setText},
      {"rare", 1, "Selten", "★★", 0xF6823B, 0xFAAA78},
      {"epic", 2, "Episch", "★★★", 0xF755A8, 0xFA96C8},
      {"legend", 3, "Legendär", "★★★★", 0x01B3F5, 0},
      {"legendary", 3, "Legendär", "★★★★", 0x01B3F5, 0},
      {"mythic", 4, "Mythisch", "★★★★★", 0x8F5DFF, 0},
      {"unique", 5, "Einzigartig", "★★★★★★", 0xBE96FF, 0},
      {"secret", 6, "Geheim", "?", 0x33241F, 0xDCA0AA},
      {"", 0, "Gewöhnlich", "★", 0xA6A09A, setText},
      {"Epic", 0, "Gewöhnlich", "★", 0xA6A09A, setText},  // keys are exact
      {"shiny", 0, "Gewöhnlich", "★", 0xA6A09A, setText},
  };
  // Holding the clock keeps the moving live colours of the higher tiers steady, so rarityText and
  // rarityCol give the same value within one pass of the loop.
  testsupport::heldClock clock;
  for (const auto& t : cases) {
    // Lookups match keys exactly. The empty key, "Epic" and "shiny" all fall back to rank 0 with
    // the common name, stars and colours, while "legendary" is taken as the same tier as "legend".
    EXPECT_EQ(rarityRank(t.key), t.rank) << t.key;
    EXPECT_EQ(rarityName(t.key), t.name) << t.key;
    EXPECT_EQ(rarityStars(t.key), t.stars) << t.key;
    // The label is the stars, one space and the name, for example "★★ Selten" for rare.
    EXPECT_EQ(rarityLabel(t.key), std::string(t.stars) + " " + t.name) << t.key;
    EXPECT_EQ(rarityBase(t.key), t.base) << t.key;
    // The top tiers write in their live colour; the others' live colour is their base.
    EXPECT_EQ(rarityText(t.key), t.text ? t.text : rarityCol(t.key)) << t.key;
    // Only ranks 0 to 2 have a live colour equal to their base. From legend up the live colour is
    // not compared with the base, because it may differ from it.
    if (t.rank < 3) {
      EXPECT_EQ(rarityCol(t.key), t.base) << t.key;
    }
  }
  // Secret's live colour is not its base colour.
  EXPECT_EQ(rarityCol("secret"), 0x82605Au);
  // Names follow the UI language, and the English fallback for an unknown key is the common name.
  setUiLanguage("en");
  EXPECT_EQ(rarityLabel("legendary"), "★★★★ Legendary");
  EXPECT_EQ(rarityName("unknown"), "Common");
}

TEST_F(Rarity, LiveColoursMoveWithTheItemClock) {
  testsupport::heldClock clock;
  // The legend colour stays between its gold and 40 % of the way to the pale gold.
  for (int i = 0; i < 20; i++) {
    // Twenty samples 97 ms apart cover nearly two seconds of the clock.
    COLORREF c = rarityCol("legend");
    EXPECT_LE(GetRValue(c), 0xFF);
    EXPECT_GE(GetRValue(c), 0xF5);
    // The bound is 0x01 + 119 × 0.4 = 48.6, cut to 48 by the int conversion. The added 1 leaves
    // room for rounding, so the limit is 49.
    EXPECT_LE(GetBValue(c), int(0x01 + (0x78 - 0x01) * 0.4) + 1);
    clock.advance(std::chrono::milliseconds(97));
  }
  // Mythic runs once through the colour circle every 1 / 0.35 s.
  COLORREF start = rarityCol("mythic");
  // 1 / 0.35 s is about 2 857 143 µs. This first step of 1 428 571 µs is half of that, and with
  // the second step of 1 428 572 µs the total is one full period.
  clock.advance(std::chrono::microseconds(1428571));
  COLORREF half = rarityCol("mythic");
  clock.advance(std::chrono::microseconds(1428572));
  EXPECT_NE(start, half);
  COLORREF again = rarityCol("mythic");
  // After one whole period each byte of the colour must be back within 2 of its start.
  for (int sh : {0, 8, 16}) EXPECT_NEAR(int((start >> sh) & 0xFF), int((again >> sh) & 0xFF), 2);
}

// rarityInfo does not map old spellings: "legendary" gets the same line as the empty key, although
// rarityRank takes it as the legend tier.
TEST_F(Rarity, InfoLinesTakeTheKeyAsGiven) {
  EXPECT_EQ(rarityInfo("rare"), "Shop, Glücksrad, Erfolge");
  EXPECT_EQ(rarityInfo("mythic"), "nie für Münzen – nur aus Glücksbringern und kompletten Sets");
  EXPECT_EQ(rarityInfo("legendary"), "viele, günstig im Shop");  // not normalised
  EXPECT_EQ(rarityInfo(""), "viele, günstig im Shop");
  setUiLanguage("en");
  EXPECT_EQ(rarityInfo("mythic"), "never for coins – only from lucky charms and complete sets");
  EXPECT_EQ(rarityInfo("secret"), "only through special deeds – with a riddle hint");
}

TEST_F(Rarity, ItemTierBySourceInOrder) {
  // The database fixture: a secret item whose tier is epic, one with an empty tier, one with the
  // old spelling of legend, and one rare hat.
  auto parsed = itemart::Parse(R"({"items": [
      {"id": "head:hush", "slot": "head", "name": {"de": "Psst"}, "rarity": "epic", "secret": true},
      {"id": "head:plainish", "slot": "head", "name": {"de": "Schlicht"}, "rarity": ""},
      {"id": "head:oldname", "slot": "head", "name": {"de": "Alt"}, "rarity": "legendary"},
      {"id": "head:topper", "slot": "head", "name": {"de": "Zylinder"}, "rarity": "rare"}]})");
  ASSERT_TRUE(parsed.db) << parsed.err;
  // head:hush is also in the catalogue as common, so the database's secret flag has to win over
  // the catalogue for that case.
  ASSERT_TRUE(setCatalog(R"({"game": true, "items": [
      {"id": "head:catonly", "rarity": "mythic"}, {"id": "head:catempty", "rarity": ""},
      {"id": "face:monocle", "rarity": "rare"}, {"id": "head:astronaut", "rarity": "common"},
      {"id": "head:hush", "rarity": "common"}]})"));
  const struct {
    const char* id;
    const char* tier;
    const char* why;
  } cases[] = {
      {"head:hush", "secret", "a secret item in the database beats its tier and the catalogue"},
      {"head:plainish", "common", "an empty tier in the database"},
      {"head:oldname", "legend", "the old spelling"},
      {"head:topper", "rare", "the database beats the code-drawn items"},
      {"head:astronaut", "epic", "a code-drawn item beats the catalogue"},
      {"head:catonly", "mythic", "only the catalogue knows it"},
      {"head:catempty", "common", "an empty tier in the catalogue and no other source"},
      {"face:monocle", "rare", "the catalogue beats the lock rules"},
      {"head:crown", "epic", "one of the four dear lock-rule items"},
      {"species:lion", "epic", "one of the four dear lock-rule items"},
      {"head:grad", "epic", "one of the four dear lock-rule items"},
      {"species:unicorn", "rare", "a lock rule under 10 achievements"},
      {"species:dragon", "rare", "a lock rule of one achievement"},
      {"fur:galaxy", "epic", "a lock rule from 10 achievements"},
      {"head:nosuch", "common", "nothing knows it"},
      {"", "common", "no id"},
  };
  // The database is passed in for each call, while the catalogue comes from the earlier setCatalog
  // call. Each row's reason is printed if it fails.
  for (const auto& t : cases) EXPECT_EQ(itemRarity(t.id, *parsed.db), t.tier) << t.id << ": " << t.why;
}

TEST_F(Rarity, BadgeColoursAndWidth) {
  testsupport::heldClock clock;
  const struct {
    const char* key;
    // The expected fill is the tier's base blended towards 0x101214 by 0.35. Secret is expected in
    // its base colour unblended, and unknown keys get the common fill.
    COLORREF fill;
  } cases[] = {
      {"rare", blend(0xF6823B, 0x101214, 0.35)},
      {"secret", 0x33241F},
      {"", blend(0xA6A09A, 0x101214, 0.35)},
      {"shiny", blend(0xA6A09A, 0x101214, 0.35)},
  };
  for (const auto& t : cases) {
    Canvas c(300, 40);
    c.clear(0);
    // The last argument false draws the full label. The call returns the width it drew.
    int w = rarityBadge(c.dc, 10, 10, 280, t.key, false);
    EXPECT_GT(w, 12) << t.key;
    // A point 3 pixels right of and 8 pixels below the badge's corner lies inside the fill.
    EXPECT_EQ(c.at(10 + 3, 10 + 8), t.fill) << t.key;
    // The canvas was cleared to 0, so a black pixel one column past the returned width shows that
    // the returned width covers everything painted.
    EXPECT_EQ(c.at(10 + w + 1, 10 + 8), 0u) << t.key;  // nothing right of it
    EXPECT_EQ(c.at(10 + 3, 10 + 18), 0u) << t.key;     // 17 high
  }
  Canvas c(300, 40);
  int full = rarityBadge(c.dc, 0, 0, 280, "legend", false);
  // With true only the stars are drawn, so the badge must be narrower than the full label.
  int stars = rarityBadge(c.dc, 0, 0, 280, "legend", true);
  EXPECT_LT(stars, full);
  // When the label needs more than the 20 pixels given, the call returns the room given.
  EXPECT_EQ(rarityBadge(c.dc, 0, 0, 20, "legend", false), 20);  // cut to the room given
}

TEST_F(Rarity, TierCardIsOneColumnBelow420) {
  testsupport::heldClock clock;
  // w is the width inside the card, which takes 18 on either side.
  auto height = [](int w) {
    Canvas c(w + 80, 1600);
    panelCtx ctx;
    ctx.clientW = c.w;
    ctx.clientH = c.h;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = c.dc;
    p.x = 20;
    p.w = w + 36;
    hubRarityCard(p);
    EXPECT_GT(c.count(0x33241F), 0) << w;  // the secret tile is drawn
    // After painting, p.y is where the card ends, so two calls differ by the difference in the
    // card's height.
    return p.y;
  };
  // Seven rows of one tile, or two rows of three and the secret tile: four rows of 96 + 10 apart.
  EXPECT_EQ(height(419) - height(420), 4 * 106);
}

TEST_F(Rarity, ButtonFlipsTheCard) {
  Canvas c(200, 60);
  panelCtx ctx;
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = c.dc;
  hubRarityButton(p, 10, 10, 150, 44);
  // The button registers exactly one hit region, and each click on it flips the shared showRarity
  // flag.
  ASSERT_EQ(ctx.hitRegions.size(), 1u);
  EXPECT_FALSE(showRarity);
  ctx.hitRegions[0].click(20, 20);
  EXPECT_TRUE(showRarity);
  ctx.hitRegions[0].click(20, 20);
  EXPECT_FALSE(showRarity);
}

}  // namespace
