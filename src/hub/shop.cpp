// The shop page and its buy bar. The page only shows and selects: purchases go through buyItem,
// which sends each one once and takes the coins and owned items from the service's answer.
#include "hub/shop.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/play.h"
#include "game/shopsign.h"
#include "hub/frame.h"
#include "hub/rarity.h"
#include "hub/today.h"
#include "hub/world.h"
#include "settings/settings.h"

shopRecord shopPage;

// Unlike a tab click, this keeps the selected item, so an open buy bar stays open.
void setShopCat(const std::string& key) { shopPage.cat = key; }
// The tabs appear in this order. "all" and "sets" are special keys; every other key is passed to
// wardItems as a slot.
const std::vector<std::string> shopTabs = {"all",   "head", "neck", "face",  "back",  "fur",  "species",
                                           "trail", "aura", "emote", "frame", "title", "room", "sets"};

namespace {
constexpr COLORREF coinGold = 0x50D2FA, green = 0x8CD278;
// Caps the "all" grid; items past the cap only add to the more-in-categories hint.
constexpr size_t allMax = 48;

int64_t coinsOf(const Config& c) { return c.playState->is_object() ? jsonInt(*c.playState, "coins") : 0; }

void selectTile(const wardItem& it) {
  shopPage.selItem = it;
  invalidateSettings();
}

void closeBar() {
  shopPage.selItem = {};
  invalidateSettings();
}
}  // namespace

std::string shopSel() { return shopPage.selItem.id; }

// For "all" the walk covers every wardrobe slot plus the room. Tiles past the limit are only
// counted: with limit 48 and 60 buyable, 48 come back and more is 12. A limit of 0 returns them
// all.
std::vector<wardItem> shopTiles(const std::string& cat, const Config& c, size_t limit, size_t& more) {
  std::vector<std::string> slots;
  if (cat == "all") {
    slots = wardSlots;
    slots.push_back("room");
  } else {
    slots = {cat};
  }
  std::vector<wardItem> out;
  more = 0;
  for (const std::string& slot : slots)
    for (wardItem it : wardItems(slot, c)) {
      if (!it.buyable || it.owned) continue;
      if (limit && out.size() >= limit) {
        more++;
        continue;
      }
      it.hint = "🪙 " + itoa(it.price);
      it.shop = true;
      out.push_back(std::move(it));
    }
  return out;
}

void hubShop(pagePainter& p, const Config& c) {
  std::shared_ptr<const catalog> cat = getCatalog();
  // Without a catalogue the shop still shows; only a catalogue that switches the game off hides
  // it.
  if (cat && !cat->game) {
    p.callout("🛑", L(std::string("Spiel & Shop sind gerade ausgeschaltet.")), setMuted);
    return;
  }
  shopMarkSeen();
  hubDailyOffers(p, c);
  p.endCard();
  // The rarity button takes the right 120 px of the tab row. The tabs get the width minus 130,
  // which leaves a 10 px gap.
  RECT rb{p.x + p.w - sc(120), p.y, p.x + p.w, p.y + sc(32)};
  if (rb.bottom > 0 && rb.top < p.ctx->clientH) hubRarityButton(p, rb.left, rb.top, rb.right, rb.bottom);
  // A copy lays out the narrowed tabs, and its y is carried back so the page continues below them.
  pagePainter tabs = p;
  tabs.w = p.w - sc(130);
  labelMap labels;
  for (const std::string& k : shopTabs) labels[k] = k == "all" ? L(std::string("Alles")) : k == "sets" ? "🧩 " + L(std::string("Sets")) : slotName(k);
  // Changing category also drops the selection, which closes the buy bar.
  hubTabs(tabs, shopTabs, labels, shopPage.cat, [](const std::string& k) {
    shopPage.cat = k;
    shopPage.selItem = {};
  });
  p.y = tabs.y;
  if (showRarity) hubRarityCard(p);
  // The sets tab lists every set with no slot filter, and shows neither the coin card nor the
  // grid.
  if (shopPage.cat == "sets") {
    hubSetList(p, "", c);
    return;
  }
  size_t more = 0;
  std::vector<wardItem> tiles = shopTiles(shopPage.cat, c, shopPage.cat == "all" ? allMax : 0, more);
  p.card("🛍", L(std::string("Kosmetik-Shop")),
         L(std::string("Mit verdienten Münzen kaufen – Gekauftes kommt sofort in den Kleiderschrank (Möbel ins "
                       "Zimmer-Inventar).")));
  p.cardBadge("🪙 " + itoa(coinsOf(c)), coinGold);
  p.endCard();
  if (!tiles.empty()) {
    int tw = sc(100), th = sc(122), gap = sc(8);
    // With fewer than two columns every tile sits at p.x; otherwise column i % cols is placed with
    // the justified step.
    gridCols g = justifiedCols(p.w, tw, gap);
    for (size_t i = 0; i < tiles.size(); i++) {
      const wardItem& it = tiles[i];
      int left = g.cols >= 2 ? p.x + int(i % g.cols) * g.step : p.x, top = p.y + int(i / g.cols) * (th + gap);
      RECT r{left, top, left + tw, top + th};
      if (r.bottom > 0 && r.top < p.ctx->clientH && !p.ctx->indexMode)
        drawWardTile(p.hdc, r.left, r.top, r.right, r.bottom, false, it.id == shopSel(), c, it);
      p.hit(r, [it](int, int) { selectTile(it); });
    }
    // Rows round up: 5 tiles in 3 columns take 2 rows.
    int rows = int((tiles.size() + g.cols - 1) / g.cols);
    p.y += gap + (th + gap) * rows;
  } else {
    p.callout("🎉", L(std::string("Hier hast du schon alles!")), green);
  }
  if (more > 0)
    p.callout("👉",
              fillCounts(L(std::string("Mehr in den Kategorien – noch %d weitere Items (Kopf, Hals, Gesicht …).")),
                         {int64_t(more)}),
              setMuted);
}

// Paints with its own painter on the settings context, in a strip 60 px high that ends 10 px above
// the client's bottom.
void hubShopBar(HDC dc, int contentLeft, int contentW) {
  if (hubPage() != "shop" || shopPage.selItem.id.empty()) return;
  panelCtx& ctx = settingsCtx();
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = dc;
  // The button lambdas capture this copy. The try-on action clears shopPage.selItem before calling
  // wardClick, and the captured item stays intact.
  const wardItem it = shopPage.selItem;
  int l = contentLeft, r = contentLeft + contentW, t = ctx.clientH - sc(70), b = ctx.clientH - sc(10);
  roundRect(dc, l, t, r, b, sc(16), setCardHi, colAccent, sc(2));
  // The bar swallows clicks outside its buttons, so no tile below it is picked by accident.
  p.hit(RECT{l, t, r, b}, nullptr);
  hubItemArt(dc, it.id, l + sc(10), t + sc(6), l + sc(58), b - sc(6), true);
  stext(dc, it.name + "  ·  🪙 " + itoa(it.price), setFontBold, setText, l + sc(66), t + sc(10), r - sc(330),
        t + sc(32), tmLine);
  // Coins are read from the global configuration, because the bar receives no Config.
  int64_t coins = coinsOf(getCfg());
  stext(dc, rarityName(it.rarity) + "  ·  " + L(std::string("Du hast")) + " 🪙 " + itoa(coins), setFontSmall, setDim,
        l + sc(66), t + sc(32), r - sc(330), b - sc(8), tmLine);
  RECT buy{r - sc(320), t + sc(12), r - sc(200), b - sc(12)};
  // With too few coins the button is still shown but has no action.
  if (coins < it.price)
    button(p, buy, L(std::string("Zu wenig Münzen")), btnNormal, nullptr);
  else
    button(p, buy, L(std::string("Kaufen")), btnPrimary, [it] {
      // The bar closes as soon as the request is sent, without waiting for the answer.
      buyItem(it.id, it.name);
      closeBar();
    });
  // Room pieces get no try-on. For other items, the action switches the wardrobe tab to the item's
  // slot, closes the bar and applies the item there.
  if (it.slot != "room")
    button(p, RECT{r - sc(192), t + sc(12), r - sc(52), b - sc(12)}, L(std::string("Anprobieren")), btnNormal, [it] {
      ward.tab = it.slot;
      shopPage.selItem = {};
      hubGo("wardrobe");
      wardClick(it);
    });
  RECT x{r - sc(44), t + sc(16), r - sc(12), b - sc(16)};
  stext(dc, "✕", setFontBold, setDim, x.left, x.top, x.right, x.bottom, tmCentred);
  p.hit(x, [](int, int) { closeBar(); });
}
