// The collection page: the tab row, the album of every item, the titles and the secrets.
#include "hub/collection.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/funapi.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "game/secretrules.h"
#include "hub/diary.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "hub/preview.h"
#include "hub/rarity.h"
#include "hub/world.h"
#include "itemart/db.h"
#include "settings/pages.h"
#include "settings/settings.h"

// The page's tab and album filter, shared by the tab row, the dispatch and the accessors.
collectionRecord collPage;

namespace {
constexpr COLORREF secretPink = 0xDCA0AA;
constexpr COLORREF lockYellow = 0x50D2FA;
constexpr COLORREF wornGreen = 0x8CD278;

// One tab of the row: the key that hubCollection dispatches on, an icon, and a German label passed
// through L.
struct tabDef {
  const char* key;
  const char* icon;
  const char* label;
};
// Tab row order. "album" is also what any unknown key shows.
const tabDef tabs[] = {{"album", "📖", "Album"},         {"sets", "🧩", "Sets"},
                       {"titles", "🏅", "Titel"},        {"secrets", "🔮", "Geheimnisse"},
                       {"rarity", "💎", "Seltenheit"},  {"diary", "📔", "Tagebuch"}};

// True when the span from top to bottom overlaps the client height.
bool visible(const pagePainter& p, int top, int bottom) { return bottom > 0 && top < p.ctx->clientH; }

// Formats a count pair, for example 3 and 10 as "3 / 10".
std::string ofCount(int64_t a, int64_t b) { return std::to_string(a) + " / " + std::to_string(b); }

// The worn key of a slot as the configuration names it; "" for a slot without one.
std::string wornKey(const std::string& slot, const Config& c) {
  // Slots without a worn key here, among them "room", give "".
  if (slot == "species") return c.species;
  if (slot == "fur") return c.fur;
  if (slot == "head") return c.headItem;
  if (slot == "neck") return c.neckItem;
  if (slot == "face") return c.faceItem;
  if (slot == "back") return c.backItem;
  if (slot == "trail") return c.trailItem;
  if (slot == "aura") return c.auraItem;
  if (slot == "emote") return c.emoteItem;
  if (slot == "frame") return c.frameItem;
  if (slot == "title") return c.titleItem;
  return "";
}
// Keys that noneKey accepts become "", so a slot holding such a key and a tile with an empty key
// compare as the same.
std::string emptyKey(const std::string& k) { return noneKey(k) ? "" : k; }

// The item's name in the interface language.
std::string nameOf(const itemart::Item& it) { return it.Name.Get(uiEnglish); }
// Empty when the item has no hint.
std::string hintOf(const itemart::Item& it) { return it.Hint ? it.Hint->Get(uiEnglish) : ""; }

// Pointers into the database's item list, kept in database order. The result is empty when there
// is no database.
std::vector<const itemart::Item*> dbItems(bool (*keep)(const itemart::Item&)) {
  std::vector<const itemart::Item*> out;
  if (const itemart::DB* db = itemsDB())
    for (const itemart::Item& it : db->Items)
      if (keep(it)) out.push_back(&it);
  return out;
}

// The cases are tried in order. A locked secret shows only its riddle hint, and an owned secret
// shows how it was found if that is known. An owned room item opens the room page. Any other owned
// item opens the wardrobe on its slot tab and is then handled by wardClick as if clicked there. A
// locked item shows its hint.
void albumTileClick(const wardItem& t) {
  if (t.secret && !t.owned) {
    settingsFlash(t.hint, secretPink);
  } else if (t.secret) {
    if (std::string how = secretHow(t.id); !how.empty()) settingsFlash(t.name + " – " + how, secretPink);
  } else if (t.owned && t.slot == "room") {
    hubGo("room");
  } else if (t.owned) {
    ward.tab = t.slot;
    hubGo("wardrobe");
    wardClick(t);
  } else {
    settingsFlash(L("Noch gesperrt: ") + t.hint, lockYellow);
  }
}
}  // namespace

std::string collTab() { return collPage.tab; }
void setCollTab(const std::string& key) { collPage.tab = key; }

// Built once; "all" first, then the slots, then "room".
const std::vector<std::string>& albumFilters() {
  static const std::vector<std::string> keys = {"all",   "head", "neck",  "face",  "back",  "fur",  "species",
                                                "trail", "aura", "emote", "frame", "title", "room"};
  return keys;
}

// The key "all" itself is never passed to tilesOf. Filter "all" gathers every slot's list; any
// other filter gathers only its own slot. Example: "head" calls only tilesOf("head"). owned is
// read before each tile is moved into the result.
albumCount albumTiles(const std::string& filter,
                      const std::function<std::vector<wardItem>(const std::string&)>& tilesOf) {
  albumCount out;
  for (const std::string& key : albumFilters()) {
    if (key == "all" || (filter != "all" && filter != key)) continue;
    for (wardItem& t : tilesOf(key)) {
      if (t.key.empty() || t.key == "none") continue;
      out.owned += t.owned ? 1 : 0;
      out.tiles.push_back(std::move(t));
    }
  }
  return out;
}

std::vector<wardItem> albumOrder(std::vector<wardItem> tiles) {
  // Owned tiles rank 0. Locked tiles rank 1 + 2 when secret + 1 when not buyable, so the order is
  // 1 buyable, 2 not buyable, 3 secret buyable, 4 secret not buyable. The stable sort keeps the
  // given order within each rank.
  auto rank = [](const wardItem& t) { return t.owned ? 0 : 1 + (t.secret ? 2 : 0) + (t.buyable ? 0 : 1); };
  std::stable_sort(tiles.begin(), tiles.end(), [&](const wardItem& a, const wardItem& b) { return rank(a) < rank(b); });
  return tiles;
}

// A column fits when a tile plus a gap fits into the width plus one gap, since the last tile needs
// no gap. The spacing then stretches so the outer columns touch both edges. Example: width 430,
// tile 100, gap 8 gives 438 / 108 = 4 columns and a spacing of (430 - 400) / 3 = 10.
albumGridDims albumGrid(int width, int tileW, int gap) {
  albumGridDims d;
  d.columns = std::max(1, (width + gap) / (tileW + gap));
  d.spacing = d.columns >= 2 ? (width - tileW * d.columns) / (d.columns - 1) : 0;
  return d;
}

bool albumWorn(const wardItem& t, const Config& c) {
  if (t.slot == "room") return false;
  return emptyKey(wornKey(t.slot, c)) == emptyKey(t.key);
}

void hubAlbum(pagePainter& p, const Config& c) {
  labelMap filterLabels;
  for (const std::string& k : albumFilters()) filterLabels[k] = k == "all" ? L(std::string("Alles")) : slotName(k);
  hubTabs(p, albumFilters(), filterLabels, collPage.filter, [](const std::string& k) { collPage.filter = k; });

  // Counts every tile of the chosen filter before wardFiltered runs, and the badge and bar show
  // that count.
  albumCount all = albumTiles(collPage.filter, [&c](const std::string& slot) { return wardItems(slot, c); });
  int total = int(all.tiles.size());
  p.card("📖", L(std::string("Album")),
         L(std::string("Alles, was es gibt. Gesperrtes steht am Ende – darunter, wie du es bekommst. Geheimes zeigt "
                       "nur ein Rätsel.")));
  p.cardBadge(ofCount(all.owned, total), colAccent);
  progressBar(p.hdc, p.x, p.y, p.x + p.w, p.y + sc(8), colAccent, float(all.owned) / float(std::max(total, 1)));
  p.y += sc(8) + sc(14);
  p.endCard();

  // The wardrobe's filter is set to "all" only for this call and put back right after, so the
  // wardrobe page keeps its own choice.
  std::string keep = ward.filter;
  ward.filter = "all";
  std::vector<wardItem> tiles = albumOrder(wardFiltered(all.tiles));
  ward.filter = keep;

  int tw = sc(100), th = sc(122), gap = sc(8);
  albumGridDims g = albumGrid(p.w, tw, gap);
  // Every tile registers its hit rectangle even when off screen; only the drawing is skipped. The
  // tile is copied into the handler because the list is local.
  for (size_t k = 0; k < tiles.size(); k++) {
    int col = int(k) % g.columns, row = int(k) / g.columns;
    int l = p.x + col * (tw + g.spacing), t = p.y + row * (th + gap);
    if (visible(p, t, t + th)) drawWardTile(p.hdc, l, t, l + tw, t + th, albumWorn(tiles[k], c), false, c, tiles[k]);
    wardItem tile = tiles[k];
    p.hit(RECT{l, t, l + tw, t + th}, [tile](int, int) { albumTileClick(tile); });
  }
  // Rows round up. Example: 10 tiles in 4 columns need 3 rows, and the page moves below all of
  // them.
  int rows = (int(tiles.size()) + g.columns - 1) / g.columns;
  p.y += gap + rows * (th + gap);
  worldAchievements(p, c);
}

// The "no title" row comes first and offers to take off a worn title. Owned titles follow, then
// locked ones, each group in database order.
void hubTitles(pagePainter& p, const Config& c) {
  auto titles = dbItems([](const itemart::Item& it) { return it.Slot == "title"; });
  int owned = 0;
  for (const auto* it : titles) owned += ownedSignedC(it->ID, c) ? 1 : 0;
  p.card("🏅", L(std::string("Titel")),
         L(std::string("Ein Titel steht unter Pemmis Namen – im Menü, im Hub und bei deinem Team.")));
  p.cardBadge(ofCount(owned, int64_t(titles.size())), colAccent);

  RECT r = p.row(L(std::string("Kein Titel")), "", sc(140));
  if (!c.titleItem.empty())
    button(p, r, L(std::string("Ablegen")), btnNormal, [] { equipItem("title", ""); });
  else
    stext(p.hdc, "✓", setFontBold, wornGreen, r.left, r.top, r.right, r.bottom, tmCentred);

  for (bool pass : {true, false}) {
    for (const itemart::Item* it : titles) {
      bool own = ownedSignedC(it->ID, c);
      if (own != pass) continue;
      std::string label = "„" + nameOf(*it) + "“", desc = rarityName(it->Rarity);
      if (own && it->Secret) {
        if (std::string how = secretHow(it->ID); !how.empty()) desc = how;
      }
      if (!own) {
        desc = dbLockHint(it, c);
        if (it->Secret) label = "???";
      }
      r = p.row(label, desc, sc(140));
      // The worn title is recognised by its Key, not its ID.
      if (own && it->Key == c.titleItem) {
        stext(p.hdc, "✓ " + L(std::string("getragen")), setFontBold, wornGreen, r.left, r.top, r.right, r.bottom,
              tmCentred);
      } else if (own) {
        std::string key = it->Key;
        button(p, r, L(std::string("Tragen")), btnPrimary, [key] { equipItem("title", key); });
      } else if (visible(p, p.ctx->lastRowRect.top, p.ctx->lastRowRect.bottom)) {
        drawLockIcon(p.hdc, r.left + (r.right - r.left) / 2 - sc(7), r.top + sc(9), sc(2));
      }
    }
  }
}

void hubSecrets(pagePainter& p, const Config& c) {
  auto secrets = dbItems([](const itemart::Item& it) { return it.Secret; });
  int64_t found = 0, total = int64_t(secrets.size());
  for (const auto* it : secrets) found += ownedSignedC(it->ID, c) ? 1 : 0;
  // The service's secret counts in the play state replace the database counts, but only when they
  // report a total above 0.
  if (const nlohmann::json* s = c.playState->is_object() ? &(*c.playState) : nullptr) {
    auto it = s->find("secrets");
    if (it != s->end() && it->is_object() && jsonInt(*it, "total") > 0) {
      found = jsonInt(*it, "found");
      total = jsonInt(*it, "total");
    }
  }
  p.card("🔮", L(std::string("Geheimnisse")),
         L(std::string("Manche Dinge gibt es nur für besondere Taten. Hier stehen nur Rätsel – den Rest findest du "
                       "selbst heraus.")));
  p.cardBadge(ofCount(found, total), secretPink);
  p.info(L(std::string("Mond heute:")) + " " + moonPhaseIcon(wallNow()), setDim);
  p.endCard();

  int W = p.w;
  for (bool pass : {true, false}) {
    for (const itemart::Item* it : secrets) {
      bool own = ownedSignedC(it->ID, c);
      if (own != pass) continue;
      // Each card is sc(60) tall with a gap of sc(6). The running y moves on before the visibility
      // test, so hidden cards still take their space.
      int top = p.y, l = p.x, bottom = top + sc(60);
      p.y += sc(66);
      if (!visible(p, top, bottom)) continue;
      // Owned cards get the inset fill and locked ones a dark fill; both are bordered in the
      // secret rarity colour.
      roundRect(p.hdc, l, top, l + W, bottom, sc(12), own ? setInset : 0x22161A, rarityCol("secret"), sc(1));
      std::string hint = hintOf(*it), hintLine = hint.empty() ? "" : "🔮 " + hint, title, second;
      if (own) {
        hubIcon(p.hdc, it, l + sc(8), top + sc(4), sc(60) - sc(8), true);
        title = nameOf(*it) + "  ·  " + slotName(it->Slot);
        std::string how = secretHow(it->ID);
        // The second line shows how the secret was found, or the riddle when that is unknown.
        second = how.empty() ? hintLine : how;
      } else {
        stext(p.hdc, "?", setFontPage, 0xBE8C96, l + sc(8), top + sc(4), l + sc(60), bottom - sc(4), tmCentred);
        title = "???";
        second = hintLine;
      }
      stext(p.hdc, title, setFontBold, own ? setText : secretPink, l + sc(70), top + sc(8), l + W - sc(10),
            top + sc(28), tmLine);
      stext(p.hdc, second, setFontSmall, setDim, l + sc(70), top + sc(30), l + W - sc(10), bottom - sc(4), tmLine);
    }
  }
}

void hubCollection(pagePainter& p, const Config& c) {
  std::vector<std::string> keys;
  labelMap labels;
  for (const tabDef& t : tabs) {
    keys.push_back(t.key);
    labels[t.key] = std::string(t.icon) + " " + L(std::string(t.label));
  }
  // Switching tabs scrolls back to the top. The diary tab also starts a load that is not forced,
  // so days fetched within the last 120 s are reused.
  hubTabs(p, keys, labels, collPage.tab, [](const std::string& k) {
    collPage.tab = k;
    settingsCtx().scroll = 0;
    if (k == "diary") loadDiary(false);
  });
  if (collPage.tab == "sets")
    hubSetList(p, "", c);
  else if (collPage.tab == "titles")
    hubTitles(p, c);
  else if (collPage.tab == "secrets")
    hubSecrets(p, c);
  else if (collPage.tab == "rarity")
    hubRarityCard(p);
  else if (collPage.tab == "diary")
    hubDiary(p);
  else
    hubAlbum(p, c);
}
