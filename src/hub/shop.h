// The shop page: today's offers, the category tabs and the grid of what can still be bought, and
// the buy bar of the selected tile along the content's bottom. GUI thread only.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "hub/ward.h"
#include "kit/widgets.h"

struct Config;

struct shopRecord {
  std::string cat = "all";  // the chosen category, a shopTabs key
  wardItem selItem;         // the tile record of the selected item (empty id: none)
};
extern shopRecord shopPage;
// Picks the shop page's category (the room page's "Zum Shop" asks for "room").
void setShopCat(const std::string& key);
extern const std::vector<std::string> shopTabs;
// Id of the selected item; the buy bar shows while it is set.
std::string shopSel();

// The tiles a category offers: buyable and not owned, the hint the price; at most limit (0: all),
// with the number left over in more.
std::vector<wardItem> shopTiles(const std::string& cat, const Config& c, size_t limit, size_t& more);

void hubShop(pagePainter& p, const Config& c);
// The buy bar over the bottom of the content area from contentLeft, contentW wide.
void hubShopBar(HDC dc, int contentLeft, int contentW);
