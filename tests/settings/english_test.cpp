// The hub's pages, the account page and the Media page painted in English, for a person to look at
// ("en_hub_<page>.png", "en_account.png", "en_media.png" in the build folder; the Post section's is
// "en_post.png" of its own test); no card or row on them shows a German text that has an English row.
#include <gtest/gtest.h>

#include <string>

#include "base/config.h"
#include "base/i18n.h"
#include "play/play.h"
#include "hub/collection.h"
#include "hub/frame.h"
#include "hub/ward.h"
#include "pagerig.h"

using nlohmann::json;

TEST(EnglishPages, EveryHubPage) {
  // With the wheel's fields and the friends' gifts, so the wheel, the chest and the friends page show.
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[],"friends":{"giftMin":20,"giftMax":60},
    "wheel":{"spins":1,"fields":[{"idx":0,"kind":"coins","coins":20,"pct":60},
                                 {"idx":1,"kind":"coins","coins":100,"jackpot":true,"pct":40}]}})"));
  json quest = {{"id", "pet3"}, {"text", "Streichle Pemmi dreimal"}, {"goal", 3}, {"have", 1}, {"coins", 15}};
  static const struct {
    const char* page;
    const char* tab;  // the wardrobe's slot or the collection's tab, when the page has tabs
    const char* png;
  } pages[] = {
      {"today", "", "en_hub_today.png"},
      {"wardrobe", "head", "en_hub_wardrobe_head.png"},
      {"wardrobe", "frame", "en_hub_wardrobe_frame.png"},
      {"room", "", "en_hub_room.png"},
      {"tricks", "", "en_hub_tricks.png"},
      {"shop", "", "en_hub_shop.png"},
      {"collection", "album", "en_hub_collection_album.png"},
      {"collection", "titles", "en_hub_collection_titles.png"},
      {"collection", "rarity", "en_hub_collection_rarity.png"},
      {"friends", "", "en_hub_friends.png"},
  };
  for (const auto& p : pages) {
    setkit::PageRig rig("world", 1100, 1500);
    {
      std::lock_guard lk(cfgMu);
      cfg.playState = rawJson({{"level", 3},
                               {"xp", 150},
                               {"xpNext", 200},
                               {"xpLevel", 100},
                               {"coins", 40},
                               {"streak", 4},
                               {"quests", json::array({quest})},
                               {"wheel", {{"ready", true}, {"spinsLeft", 1}}},
                               {"week", {{"on", true}, {"chestReady", true}}},
                               {"friends", {{"giftsLeft", 2}}}});
    }
    setHubSync([] {});
    hubGo(p.page);
    if (std::string(p.page) == "wardrobe") ward.tab = p.tab;
    if (std::string(p.page) == "collection") setCollTab(p.tab);
    rig.pngEnglish(p.png);
  }
  hubGo("today");
  setHubSync({});
  setCollTab("album");
  resetCatalog();
}

TEST(EnglishPages, AccountAndMedia) {
  static const struct {
    const char* section;
    bool media;  // the media overlay on, so its design rows show
    const char* png;
  } pages[] = {{"account", false, "en_account.png"}, {"media", true, "en_media.png"}};
  for (const auto& p : pages) {
    setkit::PageRig rig(p.section, 940, 1200);
    updateCfg([&](Config* c) { c->mediaOverlay = p.media; });
    rig.pngEnglish(p.png);
  }
}
