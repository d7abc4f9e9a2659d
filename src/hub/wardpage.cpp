// The wardrobe page: the tile list of a slot with its 3 s cache, filter and search, the justified
// grid, one tile, the try-on click and wearing the tried look.
#include "hub/ward.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "pet/itemnames.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "hub/preview.h"
#include "hub/rarity.h"
#include "itemart/db.h"
#include "mascot/breeds.h"
#include "mascot/state.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "mascot/wardrobe.h"
#include "mascot/attire.h"

using nlohmann::json;

wardRecord ward;

// Tab order of the page, eleven slots; "room" has a label in slotLabels but is no tab here.
const std::vector<std::string> wardSlots = {"head", "neck",  "face",  "back",  "fur",  "species",
                                            "trail", "aura", "emote", "frame", "title"};
// wardEquip checks and writes the slots in this order, so the names in its "still locked" message
// follow it too.
const std::vector<std::string> outfitSlots = {"species", "fur",  "head",  "neck",  "face", "back",
                                              "trail",   "aura", "emote", "frame", "title"};
// wardFiltered tests only "new", "owned", "anim" and "rare"; "all" keeps every tile, and "sets"
// makes hubWardrobe draw the set list instead of the grid.
const std::vector<std::string> wardFilterKeys = {"all", "owned", "sets", "new", "anim", "rare"};

namespace {
// COLORREF values, which Windows packs as 0x00BBGGRR, so the byte order is blue, green, red.
constexpr COLORREF secretFill = 0x33241F, secretMark = 0xBE8C96, riddle = 0xDCA0AA, coinGold = 0x50D2FA,
                   sparkle = 0x6EDCFA, newRed = 0x5046E6, wornGreen = 0x8CD278;

// One built tile list with the key it was built under and when, so wardItems can hand it out again
// for up to 3 s.
struct cacheEntry {
  std::string key;
  steadyTime at{};
  std::vector<wardItem> items;
};
// Keyed by slot; each slot keeps only its latest build, and wardForget empties it.
std::map<std::string, cacheEntry> wardCache;

// The last clicked tile and its time; wardClick compares a new click against them to spot a double
// click.
std::string lastClickId;
steadyStamp lastClickAt;

// German source texts, translated through L in slotName; frame and title carry a translation
// context.
const std::map<std::string, const char*> slotLabels = {
    {"head", "Kopf"},      {"neck", "Hals"}, {"face", "Gesicht"}, {"back", "Rücken"}, {"fur", "Fell"},
    {"species", "Tier"},   {"trail", "Spur"}, {"aura", "Aura"},   {"emote", "Emote"},
    {"frame", LCTX("wardrobe slot", "Rahmen")}, {"title", LCTX("wardrobe slot", "Titel")}, {"room", "Zimmer"}};

// Paired with wardFilterKeys by key and translated in hubWardrobe each frame.
const std::vector<std::pair<const char*, const char*>> filterLabels = {
    {"all", "Alle"}, {"owned", "Besitze ich"}, {"sets", "Sets"}, {"new", "Neu"}, {"anim", "Animiert"},
    {"rare", "Selten+"}};

// Any text that changes with the owned list: FNV-1a over its entries.
std::string ownedDigest(const Config& c) {
  const json& st = *c.playState;
  // Without a play state object the digest is "", so every such state shares one cache key part.
  if (!st.is_object()) return "";
  uint64_t h = 1469598103934665603ull;
  if (const json* owned = jsonMember(st, "owned"); owned && owned->is_array())
    for (const json& e : *owned) {
      if (!e.is_string()) continue;
      for (unsigned char ch : e.get_ref<const std::string&>()) h = (h ^ ch) * 1099511628211ull;
      // A separator byte after each entry keeps the lists "ab","c" and "a","bc" from hashing
      // alike.
      h = (h ^ 0xFF) * 1099511628211ull;
    }
  char buf[24];
  snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  // The coin count is appended, so the cache key also changes when only the coins change.
  return std::string(buf) + itoa(jsonInt(st, "coins"));
}

// 0 coins when there is no play state object.
int64_t coinsOf(const Config& c) { return c.playState->is_object() ? jsonInt(*c.playState, "coins") : 0; }

// Linear search over lockRules; nullptr when no rule has the id.
const lockRule* ruleFor(const std::string& id) {
  for (const lockRule& r : lockRules())
    if (r.id == id) return &r;
  return nullptr;
}

// Built-in keys of a slot with their names.
std::vector<std::pair<std::string, std::string>> builtinKeys(const std::string& slot) {
  // fur lists furList, head a fixed set then headTable then the world items of slot head,
  // neck/face/back a "none" entry then their cloth, species every pet; any other slot gives an
  // empty list.
  std::vector<std::pair<std::string, std::string>> out;
  if (slot == "fur") {
    for (const furRow& f : furList()) out.push_back({f.key, L(furName(f.key))});
  } else if (slot == "head") {
    std::vector<std::string> keys = {"none", "custom", "santa", "party", "night", "crown", "bow", "flower"};
    for (const headDef& h : headTable) keys.push_back(h.key);
    for (const wItem& w : worldItems)
      if (w.slot == "head") keys.push_back(w.key);
    for (const std::string& k : keys) out.push_back({k, L(headName(k))});
  } else if (slot == "neck" || slot == "face" || slot == "back") {
    out.push_back({"none", L(clothName("none"))});
    for (const cloth& cl : clothList())
      if (cl.slot == slot) out.push_back({cl.key, L(clothName(cl.key))});
  } else if (slot == "species") {
    for (const petDef& d : allPets()) out.push_back({d.Key, speciesName(d.Key)});
  }
  return out;
}

// Tried in order: "none" is common, then a world item's rarity, then a non-empty catalogue rarity,
// then a lock rule (epic for the four named ids or minAch >= 10, e.g. minAch 12, else rare), else
// common.
std::string builtinRarity(const std::string& id, const std::string& key) {
  if (key == "none") return "common";
  if (const wItem* w = worldItem(id)) return w->rarity;
  if (std::optional<catItem> ci = catItemByID(id); ci && !ci->rarity.empty()) return ci->rarity;
  if (const lockRule* r = ruleFor(id)) {
    bool epic = id == "head:grad" || id == "head:crown" || id == "face:monocle" || id == "species:lion" ||
                r->minAch >= 10;
    return epic ? "epic" : "rare";
  }
  return "common";
}

// Built-in tiles for the six built-in slots (or one "Nichts" tile for the other slots), followed
// by every items-database entry of the slot; this is the list order the filter keeps for owned
// tiles.
std::vector<wardItem> buildItems(const std::string& slot, const Config& c) {
  std::vector<wardItem> out;
  std::shared_ptr<const catalog> cat = getCatalog();
  // Catalogue ids flagged new, so built-in and database tiles both get the NEU badge from the
  // catalogue.
  std::set<std::string> fresh;
  // One index of the catalogue per build: a lookup per tile would scan it every time.
  std::unordered_map<std::string, const catItem*> byId;
  if (cat)
    for (const catItem& ci : cat->items) {
      byId.emplace(ci.id, &ci);
      if (ci.isNew) fresh.insert(ci.id);
    }
  // Only built-in locked tiles depend on gameOn for being buyable; database tiles are priced
  // without it.
  bool on = gameOn(c);
  if (slot == "fur" || slot == "head" || slot == "neck" || slot == "face" || slot == "back" || slot == "species") {
    for (const auto& [key, name] : builtinKeys(slot)) {
      wardItem it;
      it.id = slot + ":" + key;
      it.slot = slot;
      it.key = key;
      it.name = name;
      it.rarity = builtinRarity(it.id, key);
      it.owned = !lookLocked(slot, key, c);
      it.isNew = fresh.count(it.id) > 0;
      if (!it.owned) {
        it.hint = lockHint(slot, key, c);
        int64_t price = itemPrice(it.id);
        if (price > 0 && on) {
          it.buyable = true;
          it.price = price;
        }
      }
      out.push_back(std::move(it));
    }
    // The custom fur tile appears only while the configuration holds one and it is allowed; it is
    // always owned and legend.
    if (slot == "fur" && customFurOf(c) && customFurAllowed()) {
      wardItem it;
      it.id = "fur:custom";
      it.slot = "fur";
      it.key = "custom";
      it.name = L("Eigenes Fell");
      it.rarity = "legend";
      it.owned = true;
      out.push_back(std::move(it));
    }
  } else {
    // Its key stays empty; wardClick turns that into "none" only for head, neck, face and back,
    // the other slots store "" either way.
    wardItem it;
    it.id = slot + ":none";
    it.slot = slot;
    it.name = L("Nichts");
    it.rarity = "common";
    it.owned = true;
    out.push_back(std::move(it));
  }
  bool en = uiEnglish.load();
  // Fetched once, not once per database item.
  std::vector<std::string> ruleIds = lockRuleIDs();
  for (const itemart::Item* d : itemsDB()->BySlot(slot)) {
    wardItem it;
    it.id = d->ID;
    it.slot = slot;
    it.key = d->Key;
    it.name = d->Name.Get(en);
    // A secret item shows the tier "secret" whatever its database rarity is.
    it.rarity = d->Secret ? "secret" : d->Rarity;
    it.anim = d->Anim.String();
    it.set = d->Set;
    it.db = d;
    it.owned = ownedSignedC(d->ID, c);
    it.isNew = d->New || fresh.count(d->ID) > 0;
    it.secret = d->Secret;
    if (!it.owned) {
      it.hint = dbLockHint(d, c);
      // Price precedence: the catalogue's price when it lists the id (even 0), else itemPrice for
      // world items and lock-rule ids, else the database price if the item comes from the shop or
      // the daily offer; a secret item is never buyable.
      int64_t price = 0;
      if (auto f = byId.find(d->ID); f != byId.end())
        price = f->second->price;
      else if (worldItem(d->ID) || std::find(ruleIds.begin(), ruleIds.end(), d->ID) != ruleIds.end())
        price = itemPrice(d->ID);
      if (price == 0 && d->Price > 0 && (d->HasSrc("shop") || d->HasSrc("daily"))) price = d->Price;
      if (price > 0 && !d->Secret) {
        it.buyable = true;
        it.price = price;
      }
    }
    out.push_back(std::move(it));
  }
  return out;
}

// Half-open test of the settings panel's hover point against the tile.
bool hoveredAt(int l, int t, int r, int b) {
  const panelCtx& c = settingsCtx();
  return c.hoverX >= l && c.hoverX < r && c.hoverY >= t && c.hoverY < b;
}

std::string lower(std::string s) {
  // ASCII only: German umlauts compare as typed.
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

// An empty or all-whitespace text gives "".
std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}
}  // namespace

// ---------------------------------------------------------------- the worn look

hubOutfit myOutfit(const Config& c) {
  // Field by field from the configuration; the outfit name stays empty.
  hubOutfit o;
  o.sp = c.species;
  o.fur = c.fur;
  o.head = c.headItem;
  o.neck = c.neckItem;
  o.face = c.faceItem;
  o.back = c.backItem;
  o.trail = c.trailItem;
  o.aura = c.auraItem;
  o.emote = c.emoteItem;
  o.frame = c.frameItem;
  o.title = c.titleItem;
  return o;
}

namespace {
// A pointer into o for the eleven slots, nullptr for anything else, which outfitGet reads as ""
// and outfitSet ignores.
std::string* outfitField(hubOutfit& o, const std::string& slot) {
  if (slot == "species") return &o.sp;
  if (slot == "fur") return &o.fur;
  if (slot == "head") return &o.head;
  if (slot == "neck") return &o.neck;
  if (slot == "face") return &o.face;
  if (slot == "back") return &o.back;
  if (slot == "trail") return &o.trail;
  if (slot == "aura") return &o.aura;
  if (slot == "emote") return &o.emote;
  if (slot == "frame") return &o.frame;
  if (slot == "title") return &o.title;
  return nullptr;
}
}  // namespace

std::string outfitGet(const hubOutfit& o, const std::string& slot) {
  // The const_cast only reuses outfitField; the field is read, never written.
  std::string* f = outfitField(const_cast<hubOutfit&>(o), slot);
  return f ? *f : "";
}

void outfitSet(hubOutfit& o, const std::string& slot, const std::string& value) {
  if (std::string* f = outfitField(o, slot)) *f = value;
}

std::string noneText(const std::string& key) { return noneKey(key) ? "" : key; }

// fur, species, head, neck, face and back keep the value as given, "none" included; the other five
// store it through noneText, e.g. aura "none" becomes "".
void setOutfitSlot(Config& c, const std::string& slot, const std::string& value) {
  std::string cleared = noneText(value);
  if (slot == "fur") c.fur = value;
  else if (slot == "species") c.species = value;
  else if (slot == "head") c.headItem = value;
  else if (slot == "neck") c.neckItem = value;
  else if (slot == "face") c.faceItem = value;
  else if (slot == "back") c.backItem = value;
  else if (slot == "aura") c.auraItem = cleared;
  else if (slot == "trail") c.trailItem = cleared;
  else if (slot == "emote") c.emoteItem = cleared;
  else if (slot == "frame") c.frameItem = cleared;
  else if (slot == "title") c.titleItem = cleared;
}

// "" for a slot without a label; the label text goes through L at each call, so a language switch
// shows at once.
std::string slotName(const std::string& slot) {
  auto f = slotLabels.find(slot);
  return f == slotLabels.end() ? "" : L(std::string(f->second));
}

// ---------------------------------------------------------------- the tile list

std::vector<wardItem> wardItems(const std::string& slot, const Config& c) {
  std::shared_ptr<const catalog> cat = getCatalog();
  // The key looks like "head|<digest><coins>|3|de|40": slot, owned digest with coins, outfit
  // count, language, catalogue item count.
  std::string key = slot + "|" + ownedDigest(c) + "|" + itoa(int64_t(c.outfits->size())) + "|" +
                    (uiEnglish.load() ? "en" : "de");
  if (cat) key += "|" + itoa(int64_t(cat->items.size()));
  steadyTime now = steadyNow();
  // Reused only under the same key and younger than 3 s; anything the key does not capture shows
  // at the first call after those 3 s.
  if (auto f = wardCache.find(slot);
      f != wardCache.end() && f->second.key == key && now - f->second.at < std::chrono::seconds(3))
    return f->second.items;
  std::vector<wardItem> items = buildItems(slot, c);
  // The cache keeps its own copy; the caller gets another by value.
  wardCache[slot] = cacheEntry{key, now, items};
  return items;
}

void wardForget() { wardCache.clear(); }

std::vector<wardItem> wardFiltered(const std::vector<wardItem>& items) {
  // The query is trimmed and ASCII-lowercased like the names it is matched against.
  std::string q = lower(trimmed(ward.search));
  std::vector<wardItem> owned, rest;
  for (const wardItem& it : items) {
    // The rare filter drops tiles whose tier ranks 0.
    if ((ward.filter == "new" && !it.isNew) || (ward.filter == "owned" && !it.owned) ||
        (ward.filter == "anim" && it.anim.empty()) || (ward.filter == "rare" && rarityRank(it.rarity) == 0))
      continue;
    if (!q.empty() && lower(it.name).find(q) == std::string::npos &&
        !(it.secret && !it.owned && lower(it.hint).find(q) != std::string::npos))
      continue;
    (it.owned ? owned : rest).push_back(it);
  }
  // Secrecy decides first (non-secret ahead); within the same secrecy buyable tiles go first;
  // stable_sort keeps list order inside each group.
  std::stable_sort(rest.begin(), rest.end(), [](const wardItem& a, const wardItem& b) {
    if (a.secret != b.secret) return !a.secret;
    return a.buyable && !b.buyable;
  });
  owned.insert(owned.end(), rest.begin(), rest.end());
  return owned;
}

// Example: w=500, tile=100, gap=8 gives cols = 508/108 = 4 and step = 100 + 100/3 = 133, so the
// last tile ends at 499, flush right; with one column the step is 0.
gridCols justifiedCols(int w, int tile, int gap) {
  gridCols g;
  g.cols = std::max(1, (w + gap) / (tile + gap));
  g.step = g.cols >= 2 ? tile + (w - tile * g.cols) / (g.cols - 1) : 0;
  return g;
}

// ---------------------------------------------------------------- grid and tile

void wardGrid(pagePainter& p, const std::vector<wardItem>& tiles, const Config& c) {
  // An empty list draws only the callout and leaves p.y to it.
  if (tiles.empty()) {
    p.callout("🔍", L("Hier ist (noch) nichts – anderen Filter wählen oder im Shop stöbern."), setMuted);
    return;
  }
  int tw = sc(100), th = sc(122), gap = sc(8);
  gridCols g = justifiedCols(p.w, tw, gap);
  hubOutfit worn = myOutfit(c);
  for (size_t k = 0; k < tiles.size(); k++) {
    const wardItem& it = tiles[k];
    // Tile k sits in column k % cols and row k / cols.
    int left = p.x + int(k % g.cols) * g.step, top = p.y + int(k / g.cols) * (th + gap);
    RECT r{left, top, left + tw, top + th};
    // Only rows on screen are painted, and none in index mode, but every tile still registers its
    // hit area below.
    if (r.bottom > 0 && r.top < p.ctx->clientH && !p.ctx->indexMode) {
      // Both sides go through noneText, so "none" and "" count as the same key.
      bool isWorn = noneText(outfitGet(worn, it.slot)) == noneText(it.key);
      bool tried = ward.trying && noneText(outfitGet(ward.look, it.slot)) == noneText(it.key);
      drawWardTile(p.hdc, r.left, r.top, r.right, r.bottom, isWorn, tried, c, it);
    }
    // The tile is captured by value, so the click does not depend on the tiles vector.
    p.hit(r, [it](int, int) {
      wardClick(it);
      invalidateSettings();
    });
  }
  // Rows rounded up, e.g. 9 tiles in 4 columns make 3 rows.
  int rows = int((tiles.size() + g.cols - 1) / g.cols);
  p.y += gap + rows * (th + gap);
}

void drawWardTile(HDC dc, int l, int t, int r, int b, bool worn, bool tried, const Config& c, const wardItem& it) {
  bool hover = hoveredAt(l, t, r, b);
  bool hidden = it.secret && !it.owned;
  COLORREF fill = hidden ? secretFill : hover ? setCardHi : setCard;
  std::string nr = normRarity(it.rarity);
  COLORREF border = rarityCol(it.rarity);
  // An empty or unknown tier is common everywhere, the border included.
  int bw = rarityRank(nr) >= rarityRank("legend") ? 3 : nr == "common" ? 1 : 2;
  // The tried or last selected tile trades its rarity border for a thick accent one.
  if (tried || (!ward.sel.empty() && it.id == ward.sel)) {
    border = colAccent;
    bw = 3;
  }
  roundRect(dc, l, t, r, b, sc(12), fill, border, sc(bw));
  rarityFx(dc, l, t, r, b, it.rarity);

  int bl = l + sc(8), bt = t + sc(8), br = r - sc(8), bb = t + sc(78);
  int cell = sc(3), figX = (bl + br) / 2 - 15 * cell / 2, figY = bt + sc(18);
  // Icon order: a hidden secret shows "?", a database item its icon, the custom fur the worn look
  // with that fur, an empty or "none" key "∅", anything else the built-in preview.
  if (hidden) {
    stext(dc, "?", setFontPage, secretMark, bl, bt, br, bb, tmCentred);
  } else if (it.db) {
    int size = std::min(br - bl, sc(70));
    hubIcon(dc, it.db, (bl + br - size) / 2, bt, size, hover || tried);
  } else if (it.id == "fur:custom") {
    hubOutfit o = myOutfit(c);
    o.fur = "custom";
    drawOutfitLook(dc, figX, figY, cell, 3, 0, false, o);
  } else if (it.key.empty() || it.key == "none") {
    stext(dc, "∅", setFontPage, setMuted, bl, bt, br, bb, tmCentred);
  } else {
    drawItemPreview(dc, figX, figY, cell, it.slot, it.key, c);
  }
  // Locked tiles are veiled with a lock; secret and shop tiles never are.
  if (!it.owned && !it.secret && !it.shop) {
    veil(dc, bl - sc(2), bt, br + sc(2), bb, fill);
    drawLockIcon(dc, r - sc(20), t + sc(8), std::max(1, sc(2)));
  }
  if (!it.key.empty() && it.key != "none") rarityBadge(dc, l + sc(5), t + sc(5), r - l - sc(34), it.rarity, true);
  // The animation mark is hidden only for secrets not yet owned.
  if (!it.anim.empty() && (it.owned || !it.secret))
    stext(dc, "✨", setFontIconNav, sparkle, r - sc(28), t + sc(58), r - sc(6), t + sc(78), tmCentred);
  if (it.isNew) {
    roundRect(dc, l + sc(6), b - sc(66), l + sc(44), b - sc(50), sc(14), newRed, noColor, 0);
    stext(dc, "NEU", setFontSmall, 0xFFFFFF, l + sc(6), b - sc(66), l + sc(44), b - sc(50), tmCentred);
  }
  if (worn) {
    roundRect(dc, r - sc(26), t + sc(6), r - sc(8), t + sc(24), sc(18), wornGreen, noColor, 0);
    stext(dc, "✓", setFontSmall, setOnAccent, r - sc(26), t + sc(6), r - sc(8), t + sc(24), tmCentred);
  }
  COLORREF nameCol = rarityText(it.rarity);
  // A locked name is blended 45 % toward the muted colour; shop tiles keep full colour.
  if (!it.owned && !it.shop) nameCol = blend(nameCol, setMuted, 0.45);
  UINT mode = DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  stext(dc, hidden ? "???" : it.name, setFontSmall, nameCol, l + sc(4), b - sc(42), r - sc(4), b - sc(24), mode);
  std::string line;
  COLORREF lineCol = rarityText(it.rarity);
  if (it.shop) {
    line = "🪙 " + itoa(it.price);
    // Affordability reads the live configuration's coins, not c.
    lineCol = coinsOf(getCfg()) >= it.price ? coinGold : setMuted;
  } else if (!it.owned && !it.hint.empty()) {
    line = it.secret ? "🔮 " + L(std::string("Rätsel")) : it.hint;
    lineCol = it.secret ? riddle : coinGold;
  } else {
    line = rarityLabel(it.rarity);
  }
  stext(dc, line, setFontSmall, lineCol, l + sc(4), b - sc(23), r - sc(4), b - sc(5), mode);
}

// ---------------------------------------------------------------- try-on and wearing

void wardClick(const wardItem& it) {
  // A secret tile not yet owned only flashes its hint and is not tried on.
  if (it.secret && !it.owned) {
    settingsFlash(it.hint, riddle);
    return;
  }
  // The first click of a try-on starts from the worn look, so later clicks change one slot at a
  // time.
  if (!ward.trying) ward.look = myOutfit(getCfg());
  std::string value = it.key;
  if (value.empty() && (it.slot == "head" || it.slot == "neck" || it.slot == "face" || it.slot == "back"))
    value = "none";
  outfitSet(ward.look, it.slot, value);
  ward.trying = true;
  ward.sel = it.id;
  steadyTime now = steadyNow();
  // Only an owned tile equips on a double click, but every click updates the last click, so
  // clicking a locked tile then an owned one within 500 ms is no double click.
  bool twice = it.owned && it.id == lastClickId && lastClickAt && now - *lastClickAt < std::chrono::milliseconds(500);
  lastClickAt = now;
  lastClickId = it.id;
  if (twice) wardEquip();
}

void wardEquip() {
  Config c = getCfg();
  hubOutfit look = ward.look;
  // Ownership is decided on the copy before the change: the change runs under the configuration lock.
  std::map<std::string, bool> may;
  // A slot whose wanted key is not owned is kept back and reported rather than written.
  for (const std::string& slot : outfitSlots) may[slot] = outfitSlotOwned(slot, outfitGet(look, slot), c);
  std::vector<std::string> locked;
  applyCfg([&](Config& live) {
    // Cleared at the start of the callback so it holds only what that call skipped.
    locked.clear();
    hubOutfit have = myOutfit(live);
    for (const std::string& slot : outfitSlots) {
      std::string want = outfitGet(look, slot);
      // Unchanged slots are skipped, so a worn but no longer owned key is neither rewritten nor
      // reported.
      if (want == outfitGet(have, slot)) continue;
      if (may[slot])
        setOutfitSlot(live, slot, want);
      else
        locked.push_back(slot + ":" + want);
    }
    // Every equip turns the pixel body off, even when no slot changed.
    live.pixelBodyOn = false;
  });
  // The try-on ends even when some slots stayed locked; the owned part is already worn.
  ward.trying = false;
  ward.sel.clear();
  if (!locked.empty()) {
    std::string names;
    // Each locked entry is shown through itemDisplayName of its "slot:key" id.
    for (const std::string& id : locked) names += (names.empty() ? "" : ", ") + itemDisplayName(id);
    settingsFlash(L("Noch gesperrt: ") + names, coinGold);
    return;
  }
  settingsFlash(L("Angezogen ✓"), colOk);
  // Success makes the mascot hop, spawns three hearts and kicks its animation.
  mascot.hopAt = steadyNow();
  spawnHearts(3);
  kickAnim();
}

void wardEndTry() {
  // ward.look is left as it is; hubWardrobe reloads it from the configuration while no try-on
  // runs.
  ward.trying = false;
  ward.sel.clear();
  ward.furDraft.reset();
}

// ---------------------------------------------------------------- the page

void hubWardrobe(pagePainter& p, placedKeys& placed, const Config& c) {
  // Outside a try-on the look follows the configuration each frame, so changes made elsewhere
  // show.
  if (!ward.trying) ward.look = myOutfit(c);
  int pageTop = p.y;
  // The preview column takes 260 scaled or two fifths of the page, whichever is smaller.
  int colW = std::min(sc(260), 2 * p.w / 5);
  pagePainter right = p;
  right.x = p.x + colW + sc(18);
  right.w = p.x + p.w - right.x;
  right.y = pageTop;

  labelMap slotLabelMap;
  for (const std::string& s : wardSlots) slotLabelMap[s] = slotName(s);
  // Switching tabs clears the selection and scroll but keeps the try-on.
  hubTabs(right, wardSlots, slotLabelMap, ward.tab, [](const std::string& k) {
    ward.tab = k;
    ward.sel.clear();
    settingsCtx().scroll = 0;
  });

  int T = right.y, xr = right.x + right.w;
  RECT search{xr - sc(200), T, xr, T + sc(32)};
  // The rarity button sits 110 wide, 8 left of the 200-wide search box at the right edge.
  RECT rar{xr - sc(200) - sc(118), T, xr - sc(200) - sc(8), T + sc(32)};
  if (T + sc(32) > 0 && T < p.ctx->clientH) hubRarityButton(right, rar.left, rar.top, rar.right, rar.bottom);
  pagePainter filters = right;
  // The filter tabs end 10 left of the rarity button.
  filters.w = rar.left - sc(10) - right.x;
  labelMap filterMap;
  for (const auto& [k, label] : filterLabels) filterMap[k] = L(std::string(label));
  hubTabs(filters, wardFilterKeys, filterMap, ward.filter, [](const std::string& k) { ward.filter = k; });

  if (search.bottom > 0 && search.top < p.ctx->clientH) editBox(right, search);
  editAtOpt(*p.ctx, "wardsearch", ward.search, 30, false, false,
            [](const std::string& text) {
              ward.search = text;
              invalidateSettings();
            },
            search);
  editCue(*p.ctx, "wardsearch", "🔍 " + L(std::string("Suchen …")));
  placed.insert("wardsearch");
  // The content starts below whichever ends lower, the search row or the filter tabs.
  right.y = std::max(T + sc(32) + sc(14), filters.y);

  if (showRarity) hubRarityCard(right);
  // On the fur tab the editor comes above the grid or set list.
  if (ward.tab == "fur") hubFurEditor(right, c);
  if (ward.filter == "sets")
    hubSetList(right, ward.tab, c);
  else
    wardGrid(right, wardFiltered(wardItems(ward.tab, c)), c);

  // The preview starts at the hub's top height or pageTop but moves up so it ends no lower than
  // the right column, never above pageTop; e.g. pageTop 0, H 400, B 300 gives top 0.
  int H = hubWardPreviewH(c), B = right.y;
  int top = std::max(sc(hubTopH), pageTop);
  if (top > B - H) top = std::max(B - H, pageTop);
  hubWardPreview(p, p.x, top, p.x + colW, top + H, c);
  // The page is at least as tall as the preview plus 16.
  p.y = std::max(pageTop + H + sc(16), B);
}
