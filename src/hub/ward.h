// The wardrobe: its tile list (shared with the shop and the album), filters and grid, the try-on
// and wearing, the preview box with the saved outfits and the random look, the set list and the
// custom-fur editor.
//
// A try-on lives only in ward.look, ward.trying and ward.sel and in the hub's own drawings: the
// configuration, and with it the desktop mascot, changes only through wardEquip and the outfit and
// fur actions. GUI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "hub/hubstate.h"
#include "kit/widgets.h"

namespace itemart {
struct Item;
}

// One tile of the wardrobe, the shop and the album.
struct wardItem {
  std::string id, slot, key, name, rarity, hint, anim, set;
  bool owned = false, isNew = false, secret = false, buyable = false, shop = false;
  int64_t price = 0;
  const itemart::Item* db = nullptr;  // absent for built-in items
};

// ---- the worn look and outfits ----

// The worn look: the configuration's keys of the twelve fields, the name empty.
hubOutfit myOutfit(const Config& c);
// The field named like the slot ("species" reads sp); "" for any other slot.
std::string outfitGet(const hubOutfit& o, const std::string& slot);
// Writes that field; any other slot changes nothing.
void outfitSet(hubOutfit& o, const std::string& slot, const std::string& value);
// Writes the slot's configuration key; aura, trail, emote, frame and title store "none" and "auto"
// as empty; any other slot changes nothing.
void setOutfitSlot(Config& c, const std::string& slot, const std::string& value);
// "none" and "auto" as "", anything else as it is.
std::string noneText(const std::string& key);

// ---- page state (kept while the program runs, never saved) ----
struct wardRecord {
  std::string tab = "head";    // a wardSlots key
  std::string filter = "all";  // a wardFilterKeys key
  std::string search;
  // The look being tried on (valid while trying) and the tile last clicked.
  hubOutfit look;
  bool trying = false;
  std::string sel;
  // The custom fur being edited; drawOutfitLook shows it for the fur "custom" while present.
  std::optional<furCustom> furDraft;
};
extern wardRecord ward;

extern const std::vector<std::string> wardSlots;    // the eleven tabs
extern const std::vector<std::string> outfitSlots;  // the order a look is put on
extern const std::vector<std::string> wardFilterKeys;
// The slot's label through L; "" for an unknown slot.
std::string slotName(const std::string& slot);

// The tiles of a slot in list order: built-in entries, then the items database's; cached 3 s under a
// key of what is owned, the coins, the outfit count, the language and the catalogue.
std::vector<wardItem> wardItems(const std::string& slot, const Config& c);
// Forgets the cached lists (tests, a new items database).
void wardForget();
// The tiles that pass ward.filter and ward.search: the owned in list order, then the rest with
// non-secret before secret and buyable before not (stable).
std::vector<wardItem> wardFiltered(const std::vector<wardItem>& items);
// Columns and the horizontal step of a justified grid of 100-wide tiles over width w (design
// lengths already scaled by the caller: tile, gap).
struct gridCols {
  int cols = 1, step = 0;
};
gridCols justifiedCols(int w, int tile, int gap);

void hubWardrobe(pagePainter& p, placedKeys& placed, const Config& c);
void wardGrid(pagePainter& p, const std::vector<wardItem>& tiles, const Config& c);
void drawWardTile(HDC dc, int l, int t, int r, int b, bool worn, bool tried, const Config& c, const wardItem& it);
// Tries the tile on; a second click on an owned tile within 500 ms wears the look.
void wardClick(const wardItem& it);
// Puts ward.look on as far as it is owned and names the rest.
void wardEquip();
// Ends the try-on (and drops the fur draft).
void wardEndTry();

// ---- the preview box and the outfits ----
int hubWardPreviewH(const Config& c);
void hubWardPreview(pagePainter& p, int l, int t, int r, int b, const Config& c);
// The list after saving o into slot j (padded with empty outfits) or emptying slot j (empty ones
// dropped from the end).
std::vector<hubOutfit> outfitsSaved(std::vector<hubOutfit> list, size_t j, const hubOutfit& o);
std::vector<hubOutfit> outfitsDeleted(std::vector<hubOutfit> list, size_t j);
void saveOutfit(size_t j);
void deleteOutfit(size_t j);
void wearOutfit(const hubOutfit& o);
// The random look from owned items (through the program's random generator); wearOutfit puts it on.
hubOutfit rollOutfit(const Config& c);
void randomOutfit();

// ---- the set list ----
void hubSetList(pagePainter& p, const std::string& slot, const Config& c);
// "Bonus: …" with "freigeschaltet" when done, else with how many pieces the set has.
std::string setSubtitle(const std::string& bonusName, bool done, int total);
void wardGridFixed(pagePainter& p, const std::vector<wardItem>& tiles, const Config& c);

// ---- the custom-fur editor ----
extern const std::vector<std::string> furPalette;    // 18 colours
extern const std::vector<std::string> furPatterns;   // 8 keys
// "#" and six hex digits; a pattern of furPatterns.
bool furColourOK(const std::string& text);
bool furDraftOK(const furCustom& f);
void hubFurEditor(pagePainter& p, const Config& c);
// "Speichern": the draft checked, then sent as the operation "custom".
void furSave();
