// The collection page: its six tabs, the album of every item with the achievements, moments and
// extras below it, the titles and the secrets. The rules that decide what the page shows are
// plain functions here; the painters only draw. GUI thread only.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "hub/ward.h"
#include "kit/widgets.h"

struct Config;

// The page's selections; never saved.
struct collectionRecord {
  std::string tab = "album";   // the selected tab
  std::string filter = "all";  // the album's slot filter
};
extern collectionRecord collPage;
std::string collTab();
void setCollTab(const std::string& key);

// The page, called by the hub's page dispatch.
void hubCollection(pagePainter& p, const Config& c);
void hubAlbum(pagePainter& p, const Config& c);
void hubTitles(pagePainter& p, const Config& c);
void hubSecrets(pagePainter& p, const Config& c);

// The album's filter keys: "all", the eleven wardrobe slots, then "room".
const std::vector<std::string>& albumFilters();
// The tiles of the filter from the slots' lists (tilesOf gives a slot's list), without the keys ""
// and "none"; owned counts those with the owned flag.
struct albumCount {
  std::vector<wardItem> tiles;
  int owned = 0;
};
albumCount albumTiles(const std::string& filter, const std::function<std::vector<wardItem>(const std::string&)>& tilesOf);
// Owned first, then the locked ones: not secret before secret, each buyable before not; otherwise
// as given.
std::vector<wardItem> albumOrder(std::vector<wardItem> tiles);
// Columns and the spacing between them that spread the tiles over the width.
struct albumGridDims {
  int columns = 1, spacing = 0;
};
albumGridDims albumGrid(int width, int tileW, int gap);
// The tile shows as worn: its slot's worn key equals its key ("none" and "auto" count as empty on
// both sides); never for room tiles.
bool albumWorn(const wardItem& t, const Config& c);

// ---- achievements, moments and extras ----

struct momentDef {
  const char* id;
  const char* icon;
  const char* title;  // German; shown through L
};
extern const std::vector<momentDef> momentDefs;  // ten rows in their fixed order
bool momentHave(const std::string& id, const Config& c);
// Distinct achievements, each once in table order (the first row's title), and how many are unlocked.
struct achChip {
  std::string id, title;
  bool on = false;
};
std::vector<achChip> achChips(const Config& c);
// Catalogue items not drawn on the mascot and with a name: the extras card's chips.
struct extraChip {
  std::string id, name;
};
std::vector<extraChip> albumExtras();
// The achievements, moments and extras cards at the running y.
void worldAchievements(pagePainter& p, const Config& c);
