// What the hub's frame asks of pages that are not built yet: each answers as a hub where that page
// has nothing going on, so the frame works and can be tested before them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "settings/settingsui.h"

struct Config;
namespace itemart {
struct Item;
}

// Picks the shop page's category (the room page's "Zum Shop" asks for "room").
void setShopCat(const std::string& key);
// The feedback button at the top bar's right edge; returns the edge left of it.
int hubFeedbackButton(pagePainter& p, const RECT& card, int right);

// The pages. Today shows the world cards; the others a card saying they come later.
void hubToday(pagePainter& p, const Config& c);
void hubWardrobe(pagePainter& p, placedKeys& placed, const Config& c);
void hubShop(pagePainter& p, const Config& c);
// The wardrobe's tiles and set list, which the collection's album and sets tab show too; until the
// wardrobe lands a slot has no tiles and there are no sets.
struct wardItem {
  std::string id, slot, key, name, rarity, hint, anim, set;
  bool owned = false, isNew = false, secret = false, buyable = false;
  std::string shop;
  int64_t price = 0;
  const itemart::Item* item = nullptr;
};
extern std::string wardTab, wardFilter, wardSearch;
// The slot's label through L ("Kopf", ...); "" for a slot it does not know.
std::string slotName(const std::string& slot);
std::vector<wardItem> wardItems(const std::string& slot, const Config& c);
std::vector<wardItem> wardFiltered(const std::vector<wardItem>& tiles);
void drawWardTile(HDC dc, int l, int t, int r, int b, bool worn, bool tried, const Config& c, const wardItem& tile);
void wardClick(const wardItem& tile);
void hubSetList(pagePainter& p, const std::string& slot, const Config& c);
