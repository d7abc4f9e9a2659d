// The collection page's rules: the album's filter, counts, order, grid and worn flag, the moments
// had, the achievement chips shown once per achievement while the badge counts table rows like the
// menu and the toast, and which catalogue items are extras.
#include <gtest/gtest.h>

#include <functional>

#include "play/achieve.h"
#include "support/playenv.h"
#include "hub/collection.h"
#include "play/itemsdb.h"
#include "itemart/db.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/pngio.h"
#include "support/support.h"
#include "win/tables.h"

using nlohmann::json;

namespace {

// Builds a tile whose id joins slot and key with a colon, so tile("head", "cap") has id
// "head:cap". Unless the flags are given, the tile is locked, not secret and not buyable.
wardItem tile(const char* slot, const char* key, bool owned = false, bool secret = false, bool buyable = false) {
  wardItem t;
  t.slot = slot;
  t.key = key;
  t.id = std::string(slot) + ":" + key;
  t.owned = owned;
  t.secret = secret;
  t.buyable = buyable;
  return t;
}

// Reduces tiles to their ids in the order given, so each expectation checks both which tiles came
// back and their exact sequence.
std::vector<std::string> ids(const std::vector<wardItem>& tiles) {
  std::vector<std::string> out;
  for (const wardItem& t : tiles) out.push_back(t.id);
  return out;
}

TEST(Album, FiltersCollectTheSlotsInFilterOrderWithoutEmptyKeys) {
  // Stands in for the item source. Head holds an owned "none" tile and a tile with an empty key,
  // and the rows expect both dropped. The owned fur:auto tile is kept and counted, so "all" owns 2
  // (cap and auto), not 3.
  auto tilesOf = [](const std::string& slot) -> std::vector<wardItem> {
    if (slot == "head") return {tile("head", "none", true), tile("head", "cap", true), tile("head", "")};
    if (slot == "room") return {tile("room", "lamp")};
    if (slot == "fur") return {tile("fur", "auto", true), tile("fur", "neon")};
    return {};
  };
  struct row {
    const char* filter;
    std::vector<std::string> want;
    int owned;
  } rows[] = {
      {"all", {"head:cap", "fur:auto", "fur:neon", "room:lamp"}, 2},
      {"head", {"head:cap"}, 1},
      {"room", {"room:lamp"}, 0},
      {"aura", {}, 0},  // a slot without items: 0 / 0
  };
  for (const auto& r : rows) {
    albumCount got = albumTiles(r.filter, tilesOf);
    EXPECT_EQ(ids(got.tiles), r.want) << r.filter;
    EXPECT_EQ(got.owned, r.owned) << r.filter;
  }
  // Pins the number of album filters, so adding or removing one fails here first.
  EXPECT_EQ(albumFilters().size(), 13u);
}

TEST(Album, OwnedFirstThenLockedNotSecretBeforeSecretBuyableFirst) {
  // Mixes every combination of owned, secret and buyable, in an input order that differs from the
  // expected output.
  std::vector<wardItem> in = {tile("head", "s1", false, true, false), tile("head", "l1", false, false, false),
                              tile("head", "o1", true, true, false),  tile("head", "s2", false, true, true),
                              tile("head", "b1", false, false, true), tile("head", "o2", true, false, true),
                              tile("head", "l2", false, false, false)};
  // Owned tiles come first in input order, even the secret o1. Then come locked tiles that are not
  // secret, with buyable b1 ahead of l1 and l2. Secret locked tiles come last, with buyable s2
  // ahead of s1.
  EXPECT_EQ(ids(albumOrder(in)), (std::vector<std::string>{"head:o1", "head:o2", "head:b1", "head:l1", "head:l2",
                                                           "head:s2", "head:s1"}));
}

TEST(Album, ColumnsSpreadOverTheWholeWidth) {
  struct row {
    // Each row is a width with the tile 100 and the minimum gap 8 passed below. For 648: (648 + 8)
    // / 108 = 6 columns, and (648 - 600) / 5 = 9.6 truncates to 9. That leaves 648 - (5 * 109 +
    // 100) = 3 pixels at the edge.
    int width, columns, spacing;
  } rows[] = {
      {700, 6, 20},  // (700 + 8) / 108 = 6 columns; (700 - 600) / 5
      {648, 6, 9},   // the last column ends less than one pixel per column short of the edge
      {208, 2, 8},
      {207, 1, 0},
      {60, 1, 0},  // narrower than a tile: still one column
  };
  for (const auto& r : rows) {
    albumGridDims g = albumGrid(r.width, 100, 8);
    EXPECT_EQ(g.columns, r.columns) << r.width;
    EXPECT_EQ(g.spacing, r.spacing) << r.width;
    // Spacing is only spread between columns, so the check applies only with two or more. The
    // leftover from truncating is at most one pixel per gap.
    if (g.columns > 1) {
      EXPECT_LE(r.width - ((g.columns - 1) * (100 + g.spacing) + 100), g.columns - 1);
    }
  }
}

TEST(Album, WornComparesKeysWithNoneAndAutoAsEmpty) {
  // The worn keys set on the config: head "none" counts as nothing worn, fur and frame carry real
  // keys, and the pet slot keeps the default.
  Config c = defaultConfig();
  c.headItem = "none";
  c.fur = "neon";
  c.frameItem = "gold";
  struct row {
    wardItem t;
    bool worn;
  } rows[] = {
      {tile("head", "auto"), true},  // nothing worn: "auto" shows as worn
      {tile("head", "cap"), false},
      {tile("fur", "neon"), true},
      {tile("frame", "gold"), true},
      {tile("room", "gold"), false},  // a room tile is never worn
      {tile("pet", "x"), false},      // a slot without a worn key compares with ""
      {tile("pet", "none"), true},
  };
  for (const auto& r : rows) EXPECT_EQ(albumWorn(r.t, c), r.worn) << r.t.id;
}

class Moments : public PlayEnv {};

// Moments come from three sources: counters in the config, fields of the play state, and whole
// entries of the comma-separated moments list.
TEST_F(Moments, HadByCountersPlayStateOrTheMomentsList) {
  struct row {
    const char* why;
    const char* id;
    json state;
    // A captureless lambda converts to this function pointer, so each row edits only its own fresh
    // default config.
    void (*set)(Config&);
    bool had;
  } rows[] = {
      {"ufo in the list", "ufo", nullptr, [](Config& c) { c.moments = "bin,ufo"; }, true},
      {"only a longer entry", "ufo", nullptr, [](Config& c) { c.moments = "ufo2,xufo"; }, false},
      {"site", "site", nullptr, [](Config& c) { c.moments = "site"; }, true},
      {"empty list", "bin", nullptr, [](Config& c) { c.moments = ""; }, false},
      {"25 cookies", "feed25", nullptr, [](Config& c) { c.totalFed = 25; }, true},
      {"24 cookies", "feed25", nullptr, [](Config& c) { c.totalFed = 24; }, false},
      {"the list does not count for counters", "feed25", nullptr, [](Config& c) { c.moments = "feed25"; }, false},
      {"500 pets", "pet500", nullptr, [](Config& c) { c.pets = 500; }, true},
      {"10 dances", "dance10", nullptr, [](Config& c) { c.dances = 10; }, true},
      {"99 throws", "throw100", nullptr, [](Config& c) { c.throws = 99; }, false},
      {"level 10 in the play state", "level10", json{{"level", 10}}, [](Config&) {}, true},
      {"without play state the level is 1", "level10", nullptr, [](Config&) {}, false},
      {"best 7", "streak7", json{{"best", 7}}, [](Config&) {}, true},
      {"best 6", "streak7", json{{"best", 6}}, [](Config&) {}, false},
      {"no play state, no streak", "streak7", nullptr, [](Config& c) { c.moments = "streak7"; }, false},
      {"a door opened", "advent", json{{"advent", {{"opened", {3}}}}}, [](Config&) {}, true},
      {"no door", "advent", json{{"advent", {{"opened", json::array()}}}}, [](Config&) {}, false},
  };
  for (const auto& r : rows) {
    Config c = defaultConfig();
    // A null state, as in most rows, leaves no play state, which the level and streak rows rely
    // on.
    c.playState = rawJson(r.state);
    r.set(c);
    EXPECT_EQ(momentHave(r.id, c), r.had) << r.why;
  }
}

TEST_F(Moments, EveryAchievementIsOneChip) {
  Config c = defaultConfig();
  std::string all;
  // Joins every table row's id with commas, so every achievement is unlocked.
  for (const achievement& a : achTable) all += (all.empty() ? "" : ",") + a.id;
  c.achievements = all;
  std::vector<achChip> chips = achChips(c);
  ASSERT_EQ(achTable.size(), 23u);
  // achTable has 23 rows but one id, "dancer", is on two of them, giving 22 chips. The dancer chip
  // keeps the first row's title.
  EXPECT_EQ(chips.size(), 22u) << "\"dancer\" stands on two rows";
  for (const achChip& ch : chips) {
    EXPECT_TRUE(ch.on) << ch.id;
    if (ch.id == "dancer") {
      EXPECT_EQ(ch.title, "Tanzmaus") << "the first row's title";
    }
  }
  // With only "dancer" unlocked, exactly one chip is on, even though two table rows carry that id.
  c.achievements = "dancer";
  int on = 0;
  for (const achChip& ch : achChips(c)) on += ch.on;
  EXPECT_EQ(on, 1);
}

// The badge counts rows whose id is unlocked, of all rows: the same figures as the menu's row and
// the unlock toast. Checked on pixels against a card head drawn with the expected badge.
TEST_F(Moments, TheAchievementBadgeCountsTableRows) {
  dpiScale = 1.0;
  makeSettingsFonts();
  // Draws into a 600 by 54 canvas that holds only the card head, so chips below it cannot affect
  // the comparison.
  auto head = [](const std::function<void(pagePainter&)>& draw) {
    testsupport::Canvas canvas(600, 54);  // the card head; the chips start below it
    canvas.clear(setBg);
    panelCtx ctx;
    ctx.clientW = canvas.w;
    ctx.clientH = canvas.h;
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.w = canvas.w;
    draw(p);
    return canvas.rgba();
  };
  std::string all;
  for (const achievement& a : achTable) all += (all.empty() ? "" : ",") + a.id;
  const struct {
    const char* unlocked;
    const char* badge;
  } rows[] = {
      {"dancer", "2 / 23"},  // one id on two rows
      {"", "0 / 23"},
      {all.c_str(), "23 / 23"},
  };
  ASSERT_EQ(achTable.size(), 23u);
  for (const auto& r : rows) {
    Config c = defaultConfig();
    c.achievements = r.unlocked;
    // std::atoi reads only the leading number of the badge, so this checks achCount against 2, 0
    // and 23.
    EXPECT_EQ(achCount(c), std::atoi(r.badge)) << r.badge;
    auto got = head([&](pagePainter& p) { worldAchievements(p, c); });
    auto want = head([&](pagePainter& p) {
      p.card("🏆", "Erfolge", "");
      p.cardBadge(r.badge, colAccent);
    });
    // Compares every pixel of the head against a card drawn directly with the expected badge, so
    // any other badge text fails.
    EXPECT_TRUE(got == want) << "the badge reads " << r.badge;
  }
}

TEST_F(Moments, ExtrasAreNamedItemsNotDrawnOnTheMascot) {
  // Expected to be dropped: fur:neon for its slot, music:song for its empty name, "plain" for
  // having no colon, and ":x" for having nothing before its colon.
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[
      {"id":"frame:gold","slot":"frame","name":"Goldrahmen"},
      {"id":"fur:neon","slot":"fur","name":"Neon"},
      {"id":"sign:hello","slot":"sign","name":"Hallo-Schild"},
      {"id":"music:song","slot":"music","name":""},
      {"id":"plain","slot":"","name":"Ohne Doppelpunkt"},
      {"id":":x","slot":"","name":"Doppelpunkt vorn"}]})"));
  std::vector<std::string> got;
  for (const extraChip& e : albumExtras()) got.push_back(e.id + "=" + e.name);
  EXPECT_EQ(got, (std::vector<std::string>{"frame:gold=Goldrahmen", "sign:hello=Hallo-Schild"}));
  // Without a catalogue there are no extras.
  resetCatalog();
  EXPECT_TRUE(albumExtras().empty());
}

// The titles and secrets tabs drawn for a person to look at; a band or row off the screen still
// takes its room, so the page is as long however little of it shows.
TEST_F(Moments, TabsTakeTheSameRoomDrawnOrNot) {
  dpiScale = 1.0;
  makeSettingsFonts();
  {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(json{{"level", 12}, {"best", 8}, {"secrets", {{"found", 1}, {"total", 0}}}});
    cfg.moments = "ufo,site";
    cfg.achievements = "dancer";
  }
  // The play state claims 0 secrets in total, but the items database must hold some, so the
  // secrets tab has rows to lay out.
  int secrets = 0;
  for (const auto& it : itemsDB()->Items) secrets += it.Secret ? 1 : 0;
  ASSERT_GT(secrets, 0);
  for (const char* tab : {"album", "titles", "secrets", "rarity"}) {
    setCollTab(tab);
    int ends[2] = {0, 0};
    // Each tab is drawn once 1400 tall and once 120 tall. Most of the page falls outside the short
    // client, yet it must end at the same y.
    for (int h : {1400, 120}) {
      testsupport::Canvas canvas(820, 1400);
      canvas.clear(setBg);
      panelCtx ctx;
      ctx.clientW = canvas.w;
      ctx.clientH = h;
      int end = 0;
      // Only the last pass's end is kept, after the cards have taken their measured heights.
      runPasses(ctx, [&](placedKeys&) {  // cards take the height of the pass before
        canvas.clear(setBg);
        pagePainter p;
        p.ctx = &ctx;
        p.hdc = canvas.dc;
        p.x = 20;
        p.w = canvas.w - 40;
        p.y = 20;
        hubCollection(p, getCfg());
        p.endCard();
        end = p.y;
      });
      // Index 0 holds the full-height end and index 1 the clipped one.
      ends[h == 120] = end;
      // Only the full-height drawing is saved as an image to look at.
      if (h == 1400) {
        EXPECT_TRUE(pngio::write(testsupport::buildPath(std::string("hub_collection_") + tab + ".png"), canvas.w,
                                 canvas.h, canvas.rgba()));
      }
    }
    EXPECT_EQ(ends[0], ends[1]) << tab;
  }
  // The collection tab is global, so it is set back to album for the tests that follow.
  setCollTab("album");
}

}  // namespace
