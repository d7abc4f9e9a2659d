// The set list: a card per item set with its progress and its pieces as wardrobe tiles, shown in
// the wardrobe, the collection and the shop.
#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "play/funapi.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "hub/ward.h"
#include "hub/world.h"
#include "itemart/db.h"
#include "settings/settings.h"
#include "win/win32.h"

namespace {
constexpr COLORREF doneGreen = 0x8CD278;

// Builds a tile from one database entry and keeps d's address, so the entry must outlive the tile.
// Only unowned items get a lock hint, and only a positive price makes them buyable.
wardItem setTile(const itemart::Item& d, const Config& c) {
  wardItem t;
  t.id = d.ID;
  t.slot = d.Slot;
  t.key = d.Key;
  t.name = d.Name.Get(uiEnglish.load());
  t.rarity = d.Rarity;
  t.anim = d.Anim.String();
  t.db = &d;
  t.owned = ownedSignedC(d.ID, c);
  t.secret = d.Secret;
  if (!t.owned) {
    t.hint = dbLockHint(&d, c);
    if (int64_t price = itemPrice(d.ID); price > 0) {
      t.buyable = true;
      t.price = price;
    }
  }
  return t;
}

// Room pieces open the room page instead of the wardrobe. Other tiles switch the wardrobe tab to
// their slot only when coming from another page; on the wardrobe the current tab stays. wardClick
// runs in both cases.
void setTileClick(const wardItem& t) {
  if (t.slot == "room") {
    hubGo("room");
    return;
  }
  if (hubPage() != "wardrobe") {
    ward.tab = t.slot;
    hubGo("wardrobe");
  }
  wardClick(t);
}
}  // namespace

std::string setSubtitle(const std::string& bonusName, bool done, int total) {
  std::string b = L(std::string("Bonus:")) + " " + bonusName;
  if (done) return "✓ " + b + " " + L(std::string("freigeschaltet"));
  // The set's own size: sets are not all four pieces.
  return b + " – " + fillCounts(L(std::string("alle %d Teile sammeln")), {total});
}

void hubSetList(pagePainter& p, const std::string& slot, const Config& c) {
  const itemart::DB* db = itemsDB();
  bool en = uiEnglish.load();
  bool any = false;
  for (const itemart::Set& s : db->Sets) {
    // The slot filter applies only on the wardrobe page with the sets filter chosen. The shop
    // passes an empty slot and so lists every set.
    if (!slot.empty() && ward.filter == "sets" && hubPage() == "wardrobe") {
      bool has = std::any_of(s.Items.begin(), s.Items.end(), [&](const std::string& id) {
        return itemSlotKey(id).first == slot;
      });
      if (!has) continue;
    }
    any = true;
    setProgress pr = dbSetProgress(s, c);
    // A granted bonus counts as done even with pieces missing, but the badge turns green only when
    // every piece is owned.
    bool done = pr.owned == pr.total || pr.bonus;
    p.card("🧩", s.Name.Get(en), setSubtitle(s.Bonus.Name.Get(en), done, pr.total));
    COLORREF col = pr.owned == pr.total ? doneGreen : colAccent;
    p.cardBadge(itoa(pr.owned) + " / " + itoa(pr.total), col);
    // Below two pieces the owned count is the fraction itself, which avoids dividing by zero: 0 of
    // 0 gives 0. With more pieces, 3 of 4 gives 0.75.
    float frac = pr.total < 2 ? float(pr.owned) : float(pr.owned) / float(pr.total);
    if (!p.ctx->indexMode) progressBar(p.hdc, p.x, p.y, p.x + p.w, p.y + sc(8), col, frac);
    p.y += sc(16);
    std::vector<wardItem> tiles;
    std::vector<std::string> ids = s.Items;
    ids.push_back(s.Bonus.ID);
    for (const std::string& id : ids)
      if (const itemart::Item* d = db->Item(id)) tiles.push_back(setTile(*d, c));
    wardGridFixed(p, tiles, c);
  }
  if (any) p.endCard();
}

// Lays tiles left to right in fixed 100×122 cells and wraps before a tile would cross the right
// edge. At scale 1 with p.w 320, the third tile ends at 316 and the fourth wraps.
void wardGridFixed(pagePainter& p, const std::vector<wardItem>& tiles, const Config& c) {
  int tw = sc(100), th = sc(122), gap = sc(8), cx = p.x, cy = p.y;
  hubOutfit worn = myOutfit(c);
  for (const wardItem& t : tiles) {
    if (p.x + p.w < cx + tw) {
      cy += th + gap;
      cx = p.x;
    }
    RECT r{cx, cy, cx + tw, cy + th};
    if (r.bottom > 0 && r.top < p.ctx->clientH && !p.ctx->indexMode) {
      // Room pieces never show as worn. For other tiles, the outfit's key for the slot is compared
      // with the tile's key, both passed through noneText.
      bool isWorn = t.slot != "room" && noneText(outfitGet(worn, t.slot)) == noneText(t.key);
      drawWardTile(p.hdc, r.left, r.top, r.right, r.bottom, isWorn, false, c, t);
    }
    p.hit(r, [t](int, int) {
      setTileClick(t);
      invalidateSettings();
    });
    cx += tw + gap;
  }
  // The next content starts below the last row, and is still one row lower when there were no
  // tiles.
  p.y = cy + th + sc(10);
}
