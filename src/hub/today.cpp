// The daily offers, the lucky charms and the item picture of the today page.
#include "hub/today.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/hubdraw.h"
#include "hub/hubstate.h"
#include "hub/preview.h"
#include "hub/rarity.h"
#include "itemart/db.h"
#include "kit/theme.h"
#include "win/tables.h"

// Set by clicking an unowned offer tile, and cleared once a purchase request is sent.
std::string dailySel;

namespace {
constexpr COLORREF green = 0x8CD278, badgeGreen = 0x96DC8C, coinGold = 0x50D2FA, pillRed = 0x5046E6;
// Item names from the catalogue are cut before they reach a line.
constexpr int nameMax = 60;

// Looks an id up in the items database by the slot and key it splits into.
const itemart::Item* dbItemOf(const std::string& id) {
  auto [slot, key] = itemSlotKey(id);
  return dbItemKey(slot, key);
}

// The rarity of a tile's border: the items database, else the catalogue, else common.
std::string borderRarity(const std::string& id) {
  if (const itemart::Item* it = dbItemOf(id)) return normRarity(it->Rarity);
  if (std::optional<catItem> ci = catItemByID(id); ci && !ci->rarity.empty()) return normRarity(ci->rarity);
  return "common";
}
}  // namespace

// Example: price 70 with was 100 gives 30. Division truncates, so price 67 with was 99 gives 100 −
// 67 = 33. A was of 0 or 1 becomes 1, so there is never a division by zero.
int64_t dailyDiscount(int64_t price, int64_t was) {
  if (was < 2) was = 1;
  return 100 - price * 100 / was;
}

// The box is reduced to a centred square. The preview fallback scales a 15×12 drawing by s =
// side/19, at least 1: side 76 gives s = 4, a 60×48 picture that is centred and nudged down by s.
void hubItemArt(HDC dc, const std::string& id, int l, int t, int r, int b, bool animate) {
  int w = r - l, h = b - t, side = std::min(w, h);
  if (const itemart::Item* it = dbItemOf(id)) {
    hubIcon(dc, it, l + (w - side) / 2, t + (h - side) / 2, side, animate);
    return;
  }
  auto [slot, key] = itemSlotKey(id);
  if (slotDrawable(slot, key)) {
    int s = std::max(1, side / 19);
    drawItemPreview(dc, l + (w - 15 * s) / 2, t + s + (h - 12 * s) / 2, s, slot, key, getCfg());
    return;
  }
  stext(dc, "🎁", setFontIconBig, setText, l, t, r, b, tmCentred);
}

void hubDailyOffers(pagePainter& p, const Config& c) {
  bool hasState = c.playState->is_object();
  hubStateExtra st = hubStateOf(c);
  std::vector<hubDaily> offers = st.daily;
  // The play state's offers win and the catalogue's are the fallback. With neither, no card is
  // drawn.
  if (offers.empty()) offers = hubCatalogNow().daily;
  if (offers.empty()) return;
  int64_t coins = hasState ? jsonInt(*c.playState, "coins") : 0;
  p.card("🏷", L("Tagesangebote"), L("Jeden Tag vier neue Teile – eins davon 30 % günstiger. Morgen gibt's neue."));
  p.cardBadge("🪙 " + itoa(coins), coinGold);
  // As many tiles as the card's width holds: a long list from outside never draws past the card.
  int g = sc(10), th = sc(150);
  // Each tile gets at least 90 px plus a 10 px gap. At scale 1 with p.w 400, (400+10)/100 = 4
  // tiles of (400−30)/4 = 92 px; fewer offers give fewer tiles, but never fewer than one.
  int n = std::min(int(offers.size()), std::max(1, (p.w + g) / (sc(90) + g)));
  int tw = (p.w - (n - 1) * g) / n;
  for (int i = 0; i < n; i++) {
    const hubDaily& d = offers[i];
    // An offer counts as owned by its own flag or by the signed owned list.
    bool owned = d.owned || ownedSigned(d.id);
    int left = p.x + i * (tw + g), top = p.y, right = left + tw, bottom = top + th;
    RECT tile{left, top, right, bottom};
    if (!p.ctx->indexMode && bottom > 0 && top < p.ctx->clientH) {
      HDC dc = p.hdc;
      bool hover = p.hovered(tile);
      bool sel = d.id == dailySel;
      roundRect(dc, left, top, right, bottom, sc(12), hover ? setCardHi : setInset,
                sel ? colAccent : rarityCol(borderRarity(d.id)), sel ? sc(3) : sc(2));
      hubItemArt(dc, d.id, left + sc(6), top + sc(8), right - sc(6), top + sc(86), hover);
      std::string rarity = itemRarity(d.id);
      rarityBadge(dc, left + sc(6), top + sc(6), tw - sc(12), rarity, true);
      stext(dc, oneLine(itemDisplayName(d.id), nameMax), setFontSmall, rarityText(rarity), left + sc(6), top + sc(92),
            right - sc(6), top + sc(110), DT_CENTER | tmLine);
      if (owned)
        stext(dc, "✓ " + L(std::string("gehört dir")), setFontBold, green, left + sc(6), top + sc(112), right - sc(6),
              top + sc(132), DT_CENTER | DT_SINGLELINE);
      else
        stext(dc, "🪙 " + itoa(d.price), setFontBold, coins >= d.price ? coinGold : setMuted, left + sc(6),
              top + sc(112), right - sc(6), top + sc(132), DT_CENTER | DT_SINGLELINE);
      // The old price and the red discount pill show only for a real reduction on an unowned item.
      // The pill sticks out past the tile's top-right corner.
      if (d.price < d.was && !owned) {
        stext(dc, L(std::string("statt")) + " " + itoa(d.was), setFontSmall, setMuted, left + sc(6), top + sc(130),
              right - sc(6), bottom - sc(2), DT_CENTER | DT_SINGLELINE);
        std::string pill = "−" + itoa(dailyDiscount(d.price, d.was)) + " %";
        int pw = smeasure(dc, pill, setFontBold, 4000).cx;
        RECT pr{right - pw - sc(18), top - sc(6), right + sc(4), top + sc(18)};
        roundRect(dc, pr.left, pr.top, pr.right, pr.bottom, sc(20), pillRed, noColor, 0);
        stext(dc, pill, setFontBold, 0xFFFFFF, pr.left, pr.top, pr.right, pr.bottom, tmCentred);
      }
    }
    std::string id = d.id;
    // The hit is registered even in index mode. Clicking an unowned tile opens its buy row;
    // clicking an owned one equips it, except for room pieces.
    p.hit(tile, [id, owned](int, int) {
      if (!owned) {
        dailySel = id;
        return;
      }
      auto [slot, key] = itemSlotKey(id);
      if (slot != "room") equipItem(slot, key);
    });
  }
  p.y += th + sc(12);
  // Only the first offer that matches dailySel gets a buy row, and only the offer's own owned flag
  // is checked here.
  for (const hubDaily& d : offers) {
    if (d.id != dailySel || d.owned) continue;
    std::string name = oneLine(itemDisplayName(d.id), nameMax);
    RECT r = p.row(name + "  ·  🪙 " + itoa(d.price), L(std::string("Du hast")) + " 🪙 " + itoa(coins), sc(200));
    if (coins < d.price) {
      button(p, r, L("Zu wenig Münzen"), btnNormal, [] {});
    } else {
      std::string id = d.id;
      button(p, r, L("Kaufen"), btnPrimary, [id, name] {
        // The selection clears as soon as the request goes out.
        buyItem(id, name);
        dailySel.clear();
      });
    }
    break;
  }
}

// The card is hidden without a catalogue or without the catalogue's events section.
void hubCharmsCard(pagePainter& p, const Config& c) {
  hubCatalogExtra cat = hubCatalogNow();
  if (!getCatalog() || !cat.events) return;
  hubStateExtra st = hubStateOf(c);
  int64_t perDay = cat.events->perDay;
  // The play state's daily maximum overrides the catalogue's value only when it is positive.
  if (c.playState->is_object() && st.events.max > 0) perDay = st.events.max;
  int64_t caught = c.playState->is_object() ? st.events.caught : 0;
  p.card("🦋", L("Glücksbringer"),
         L("Ab und zu fliegt ein Schmetterling, Stern oder Kleeblatt über den Bildschirm – schnell anklicken! Manchmal "
           "ist ein goldener dabei."));
  p.cardBadge(itoa(caught) + " / " + itoa(perDay), badgeGreen);
  if (!p.ctx->indexMode) {
    static const char* marks[3] = {"🦋", "⭐", "🍀"};
    // At most 12 marks, and none for a negative count. Caught marks cycle butterfly, star, clover,
    // so the fourth is a butterfly again.
    int64_t n = std::min<int64_t>(std::max<int64_t>(perDay, 0), 12);
    for (int64_t i = 0; i < n; i++) {
      int l = p.x + int(i) * sc(34);
      bool got = i < caught;
      stext(p.hdc, got ? marks[i % 3] : "○", setFontIcon, got ? setText : setMuted, l, p.y, l + sc(30), p.y + sc(28),
            tmCentred);
    }
  }
  // The row's height is reserved even in index mode, so the layout matches the painted page.
  p.y += sc(34);
  // The all-caught note needs a positive daily count. The power-save note shows only when not all
  // charms are caught.
  if (caught >= perDay && perDay > 0)
    p.info(L("Für heute alle gefangen – morgen fliegen neue!"), green);
  else if (c.powerSave)
    p.info(L("Im Energiesparmodus fliegen keine Glücksbringer."), setMuted);
}
