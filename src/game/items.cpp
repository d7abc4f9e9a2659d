/*
 * Gathers what the wardrobe knows about items and draws the world items on the mascot. Lookups of
 * an id ask several sources in a fixed order: the item database from itemsDB, the worldItems
 * table, the catalogue from catItemByID, and the built-in lockRules. The first source that knows
 * the id decides its name, price, rarity, lock state and lock hint. lookOf turns the configuration
 * into a mascotLook and falls back to a default fur and species when the chosen ones are locked.
 * worldPattern and the worldHead/Neck/Face/Back functions paint world furs and accessories as cell
 * grids of u pixels placed from the body origin b; several of them animate from the steady clock.
 */
#include "game/items.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <unordered_map>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "base/text.h"
#include "play/achieve.h"
#include "play/funapi.h"
#include "game/itemsdb.h"
#include "play/play.h"
#include "hub/hubdraw.h"
#include "itemart/color.h"
#include "itemart/db.h"
#include "play/rarity.h"
#include "mascot/breeds.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "kit/paint.h"
#include "mascot/walkdrive.h"
#include "overlay/ui.h"

// =====================================================================================
// world items
// =====================================================================================

namespace {

// The id is split with itemSlotKey so each row carries both slot and key; an empty how means
// itemOwnedC treats the item as owned from the start.
wItem row(const char* id, const char* name, const char* rarity, const char* how = "", int n = 0,
          const char* ref = "") {
  auto [slot, key] = itemSlotKey(id);
  return wItem{id, slot, key, name, rarity, how, n, ref};
}

}  // namespace

// Other code lists these in this order.
const std::vector<wItem> worldItems = {
    row("head:astronaut", "Astronautenhelm", "epic", "coins"),
    row("head:flowercrown", "Blütenkrone", "rare", "coins"),
    row("neck:goldchain", "Goldkette", "epic", "coins"),
    row("face:pixelshades", "Pixel-Sonnenbrille", "common", "coins"),
    row("face:mask3d", "3D-Brille", "rare", "coins"),
    row("back:guitar", "Gitarre", "rare", "coins"),
    row("back:wings_bat", "Vampirflügel", "rare", "coins"),
    row("back:surfboard", "Surfbrett", "rare", "coins"),
    row("fur:neon", "Neon", "rare", "coins"),
    row("fur:camo", "Tarnfleck", "rare", "coins"),
    row("fur:holo", "Holografisch", "epic", "coins"),
    row("species:phoenix", "Phönix", "legend", "coins"),
    row("neck:knitscarf", "Strickschal", "common", "coins"),
    row("neck:sportband", "Trillerpfeife", "common", "coins"),
    row("back:hikerpack", "Wanderrucksack", "common", "coins"),
    row("face:curlystache", "Zwirbelbart", "common", "coins"),
    row("fur:mintswirl", "Minz-Wirbel", "common", "coins"),
    row("species:mech", "Mech", "epic", "coins"),
    row("species:emperor", "Kaiserpinguin", "rare", "coins"),
    row("species:arcticfox", "Polarfuchs", "rare", "coins"),
    row("back:jetpack_space", "Weltraum-Jetpack", "epic"),
    row("neck:lei_tropic", "Tropen-Kette", "rare"),
    row("fur:sunsetbeach", "Strand-Abendrot", "epic"),
    row("head:royalcrown", "Königskrone", "legend"),
    row("back:royalcape", "Königsmantel", "legend"),
    row("neck:flamescarf", "Flammen-Halstuch", "rare", "streak", 7),
    row("head:loyalcrown", "Goldene Krone der Treue", "epic", "streak", 30),
    row("fur:rainbowstreak", "Regenbogen-Fell", "legend", "streak", 100),
    row("back:legendcape", "Legende-Umhang", "legend", "streak", 365),
    row("face:nerdglasses", "Nerd-Brille", "common", "level", 3),
    row("neck:star", "Sternkette", "common", "level", 5),
    row("head:partyhat", "Party-Spitzhut", "rare", "level", 8),
    row("back:balloon", "Luftballon", "rare", "level", 10),
    row("fur:sparkle", "Glitzer", "rare", "level", 15),
    row("species:snowowl", "Schneeeule", "epic", "level", 20),
    row("head:topper", "Samt-Zylinder", "epic", "level", 25),
    row("back:cometcape", "Kometen-Umhang", "epic", "level", 30),
    row("fur:cosmic", "Kosmos", "epic", "level", 40),
    row("species:griffin", "Greif", "legend", "level", 50),
    row("head:santahat", "Advents-Mütze", "rare", "advent", 1, "advent-2026"),
    row("neck:wintersc", "Winterschal", "rare", "advent", 3, "advent-2026"),
    row("head:reindeer", "Rentier-Geweih", "rare", "advent", 5, "advent-2026"),
    row("neck:lights", "Lichterkette", "rare", "advent", 7, "advent-2026"),
    row("face:gingerglasses", "Lebkuchen-Brille", "rare", "advent", 9, "advent-2026"),
    row("fur:snowflake", "Schneeflocken", "rare", "advent", 11, "advent-2026"),
    row("back:sled", "Schlitten", "epic", "advent", 13, "advent-2026"),
    row("head:snowman", "Mini-Schneemann", "epic", "advent", 15, "advent-2026"),
    row("back:presents", "Geschenkestapel", "epic", "advent", 17, "advent-2026"),
    row("fur:frost", "Raureif", "epic", "advent", 19, "advent-2026"),
    row("species:polarbear", "Eisbär", "epic", "advent", 21, "advent-2026"),
    row("back:santacoat", "Weihnachtsmann-Mantel", "legend", "advent", 24, "advent-2026"),
    row("head:earmuffs", "Ohrenschützer", "common", "pass", 5, "winter-2026"),
    row("neck:icicle", "Eiszapfen-Kragen", "rare", "pass", 15, "winter-2026"),
    row("back:snowwings", "Schneeflügel", "epic", "pass", 30, "winter-2026"),
    row("face:skigoggles", "Skibrille", "rare"),
    row("head:icecrown", "Eiskrone", "epic"),
    row("fur:aurora2", "Nordlicht", "epic"),
    row("species:yeti", "Yeti", "legend"),
    row("back:frostcape", "Frost-Umhang", "legend"),
    row("head:plus_dec", "Goldene Zipfelmütze", "epic"),
    row("neck:plus_jan", "Goldener Schal", "epic"),
    row("face:plus_feb", "Goldene Brille", "epic"),
    row("back:plus_mar", "Goldener Umhang", "epic"),
    row("head:plus_apr", "Plus-Krone", "epic"),
    row("fur:plus_may", "Goldfell", "epic"),
    row("head:partyteam", "Team-Partyhut", "rare", "team"),
    row("back:company", "Firmen-Shirt", "epic"),
};

// The index is built once, on the first call; on a duplicate id, emplace keeps the first row. The
// pointers stay valid because worldItems is a const vector that is never resized.
const wItem* worldItem(const std::string& id) {
  static const auto index = [] {
    std::unordered_map<std::string, const wItem*> m;
    for (const wItem& w : worldItems) m.emplace(w.id, &w);
    return m;
  }();
  auto it = index.find(id);
  return it == index.end() ? nullptr : it->second;
}

namespace {

// Linear scan of lockRules; the first rule with this id wins, and null means the id has no legacy
// rule.
const lockRule* ruleOf(const std::string& id) {
  for (const lockRule& r : lockRules())
    if (r.id == id) return &r;
  return nullptr;
}

// Only items bought with coins have a price: common 150, epic 900, legend 2000, and every other
// rarity (rare, for example) 400; items with any other how cost 0.
int worldPrice(const wItem& w) {
  if (w.how != "coins") return 0;
  if (w.rarity == "common") return 150;
  if (w.rarity == "epic") return 900;
  if (w.rarity == "legend") return 2000;
  return 400;
}

std::string num(int64_t n) { return std::to_string(n); }

// The set the item belongs to; a set's bonus item is listed only as its bonus.
const itemart::Set* setOfBonus(const std::string& id) {
  const itemart::DB* db = itemsDB();
  // No loaded database means no set.
  if (!db) return nullptr;
  if (const itemart::Set* s = db->SetOf(id)) return s;
  for (const itemart::Set& s : db->Sets)
    if (s.Bonus.ID == id) return &s;
  return nullptr;
}

}  // namespace

// The price comes from the catalogue first, then the world table, then the legacy rules (900 for
// four named ids, 400 for the rest). Unknown ids cost 0, and the lock hints here show no price for
// 0.
int64_t itemPrice(const std::string& id) {
  if (auto ci = catItemByID(id)) return ci->price;
  if (const wItem* w = worldItem(id)) return worldPrice(*w);
  if (ruleOf(id)) return id == "head:grad" || id == "head:crown" || id == "face:monocle" || id == "species:lion" ? 900 : 400;
  return 0;
}

// Items with no how are owned from the start. A level item is owned once playState's level number
// reaches n; a level of 10, for example, owns the n-10 balloon. Every other case, including a
// level item below its level, asks ownedSignedC.
bool itemOwnedC(const wItem& w, const Config& c) {
  if (w.how.empty()) return true;
  if (w.how == "level") {
    const nlohmann::json& st = *c.playState;
    if (st.is_object()) {
      auto lv = st.find("level");
      if (lv != st.end() && lv->is_number() && lv->get<double>() >= w.n) return true;
    }
  }
  return ownedSignedC(w.id, c);
}

std::string worldLockHint(const wItem& w, const Config& c) {
  // Owned items get no hint; otherwise the how picks the text. A coin item shows worldPrice, so an
  // epic coin item reads "🪙 900".
  if (itemOwnedC(w, c)) return "";
  if (w.how == "pass") return L("Saison-Pass · Stufe") + std::string(" ") + num(w.n);
  if (w.how == "team") return L("Team-Ziel");
  if (w.how == "level") return L("Level") + std::string(" ") + num(w.n);
  if (w.how == "coins") return "🪙 " + num(worldPrice(w));
  if (w.how == "advent") return L("Advent 2026 · Tür") + std::string(" ") + num(w.n);
  if (w.how == "streak") return fillCounts(L("🔥 %d Tage"), {w.n});
  return L("gesperrt");
}

// The name is looked up in order: the database name in the current UI language if it is non-empty,
// the world table, the built-in head, cloth, species or fur lists when the key matches, and then
// the catalogue name. If nothing matches, the raw id is returned, which callers can compare
// against to detect an unknown item.
std::string itemDisplayName(const std::string& id) {
  bool en = uiEnglish.load();
  if (const itemart::Item* it = itemsDB() ? itemsDB()->Item(id) : nullptr) {
    const std::string& n = it->Name.Get(en);
    if (!n.empty()) return n;
  }
  if (const wItem* w = worldItem(id)) return L(w->name);
  auto [slot, key] = itemSlotKey(id);
  if (!slot.empty()) {
    if (slot == "head") {
      std::string n = headName(key);
      // headName answers "Automatisch" for keys it does not know, so that answer falls through to
      // the later sources.
      if (n != "Automatisch") return L(n);
    } else if (slot == "neck" || slot == "back" || slot == "face") {
      for (const cloth& cl : clothList())
        if (cl.key == key) return L(clothName(key));
    } else if (slot == "species") {
      for (const petDef& p : allPets())
        if (p.Key == key) return speciesName(key);
    } else if (slot == "fur") {
      for (const furRow& f : furList())
        if (f.key == key) return L(f.name);
    }
  }
  if (auto ci = catItemByID(id); ci && !ci->name.empty()) return ci->name;
  return id;
}

COLORREF hexCol(const std::string& text, COLORREF def) {
  // No parse gives a value with the top byte set.
  constexpr uint32_t none = 0xFF000000;
  uint32_t v = itemart::Hex(text, none);
  // A parsed value is 0xRRGGBB and is converted with rgbOfRef like the other colours here.
  return v == none ? def : COLORREF(rgbOfRef(v));
}

// total counts every id in the set, but owned counts only ids the database knows and the user
// owns. The bonus counts as earned once all of them are owned, or when the bonus item itself is
// owned. For example, 4 of 4 gives a bonus; an empty set, with 0 of 0, also gives one.
setProgress dbSetProgress(const itemart::Set& set, const Config& c) {
  const itemart::DB* db = itemsDB();
  setProgress p;
  p.total = int(set.Items.size());
  for (const std::string& id : set.Items)
    if (db && db->Item(id) && ownedSignedC(id, c)) p.owned++;
  p.bonus = p.owned == p.total || (db && db->Item(set.Bonus.ID) && ownedSignedC(set.Bonus.ID, c));
  return p;
}

std::string dbLockHint(const itemart::Item* item, const Config& c) {
  // The hint is chosen in order: no hint for a null or owned item, then a secret item's hint, an
  // occasion text, a known price, a database price for shop or daily items, an unlock rule, a set
  // bonus, a source label, and finally "gesperrt".
  if (!item || ownedSignedC(item->ID, c)) return "";
  bool en = uiEnglish.load();
  if (item->Secret && item->Hint) return "🔮 " + item->Hint->Get(en);
  if (item->Occ && !item->Occ->Get(en).empty()) return "✨ " + item->Occ->Get(en);
  if (int64_t p = itemPrice(item->ID); p > 0) return "🪙 " + num(p);
  if (item->Price > 0 && (item->HasSrc("shop") || item->HasSrc("daily"))) return "🪙 " + num(item->Price);
  auto n = item->Unlock.find("n");
  auto kind = item->Unlock.find("kind");
  if (n != item->Unlock.end() && n->second.is_number() && kind != item->Unlock.end() && kind->second.is_string()) {
    // The number is read as a double and truncated, so 7.9 shows as 7.
    int64_t v = int64_t(n->second.get<double>());
    const std::string& k = kind->second.get_ref<const std::string&>();
    if (k == "level") return L("Level") + std::string(" ") + num(v);
    if (k == "streak") return "🔥 " + num(v) + " " + L("Tage");
    if (k == "referrals") return "👋 " + num(v) + " " + L("geworbene Freunde");
  }
  // The set-bonus text is used only when "set" is the item's one and only source.
  if (const itemart::Set* set = setOfBonus(item->ID); set && item->HasSrc("set") && item->Src.size() == 1)
    return L("Set-Bonus") + std::string(" „") + set->Name.Get(en) + "“";
  static const std::pair<const char*, const char*> sources[] = {
      {"pass", "Saison-Pass"},         {"level", "Level-Belohnung"},    {"trick", "Trick lernen"},
      {"wheel", "Glücksrad"},          {"chest", "Wochen-Truhe"},       {"event", "Goldener Glücksbringer"},
      {"streak", "Serien-Belohnung"},  {"advent", "Adventskalender"},   {"friend", "Freunde-Geschenk"},
      {"referral", "Freunde werben"},
  };
  // The item's sources are checked in their own order, and the first one that has a label in the
  // table decides.
  for (const std::string& s : item->Src)
    for (const auto& [tag, text] : sources)
      if (s == tag) return L(text);
  return L("gesperrt");
}

// =====================================================================================
// the built-in wardrobe
// =====================================================================================

const std::vector<lockRule>& lockRules() {
  // Each rule unlocks its look through a count of achievements, a named achievement or a coin
  // count; lookLockedLegacy and legacyHint check these three in that order. Only ids listed here
  // are legacy-locked at all.
  static const std::vector<lockRule> rules = {
      {"species:dragon", 0, "ufo"},     {"species:unicorn", 8},           {"species:shark", 0, "throw"},
      {"fur:aurora", 5},                {"fur:sunset", 0, "owl"},         {"fur:zebra", 0, "", 5},
      {"head:tiara", 0, "petzoo"},      {"head:witch", 0, "early"},       {"head:crown", 0, "busy"},
      {"neck:lei", 0, "dancer"},        {"neck:bowtie", 0, "weekend"},    {"face:visor", 0, "marathon"},
      {"face:monocle", 0, "pro"},       {"back:rainbowcape", 0, "", 10},  {"back:fairy", 0, "loyal"},
      {"species:whale", 0, "cloud"},    {"species:lion", 0, "pro"},       {"species:axolotl", 0, "", 15},
      {"species:bee", 0, "helper"},     {"fur:galaxy", 10},               {"fur:lava", 0, "limit"},
      {"fur:rainbow", 12},              {"fur:gold", 0, "", 20},          {"fur:sakura", 0, "petlover"},
      {"head:halo", 0, "helper"},       {"head:wizard", 0, "marathon"},   {"head:viking", 0, "teamthrow"},
      {"head:grad", 0, "pro"},          {"head:chef", 0, "gourmet"},      {"head:propeller", 0, "fetch"},
      {"neck:medal", 6},                {"neck:pearls", 0, "", 8},        {"face:hearts", 0, "petzoo"},
      {"face:shades", 0, "weekend"},    {"back:jetpack", 0, "teamthrow"}, {"back:dragon", 0, "ufo"},
      {"back:angel", 7},                {"back:starcape", 0, "owl"},
  };
  return rules;
}

// The ids come out in rule order, with duplicates kept.
std::vector<std::string> lockRuleIDs() {
  std::vector<std::string> out;
  for (const lockRule& r : lockRules()) out.push_back(r.id);
  return out;
}

std::string itemRarity(const std::string& id) { return itemRarity(id, *itemsDB()); }

// Rarity is decided in order: a database item, where Secret overrides the stored rarity, then the
// world table, then a non-empty catalogue rarity. Legacy rules come next: four named ids are epic,
// the others are rare when minAch is below 10 and epic otherwise, so an achievement-only rule with
// minAch 0 is rare. Anything else is "common".
std::string itemRarity(const std::string& id, const itemart::DB& db) {
  if (const itemart::Item* it = db.Item(id)) return it->Secret ? "secret" : normRarity(it->Rarity);
  if (const wItem* w = worldItem(id)) return normRarity(w->rarity);
  if (auto c = catItemByID(id); c && !c->rarity.empty()) return normRarity(c->rarity);
  for (auto& r : lockRules()) {
    if (r.id != id) continue;
    if (id == "head:crown" || id == "face:monocle" || id == "species:lion" || id == "head:grad") return "epic";
    return r.minAch < 10 ? "rare" : "epic";
  }
  return "common";
}

// Lists the legacy ids that the configuration currently unlocks, sorted. Ids with no colon, or
// with the colon first, are skipped.
std::vector<std::string> ownedLocal(const Config& c) {
  std::vector<std::string> out;
  for (const std::string& id : lockRuleIDs()) {
    size_t colon = id.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    if (!lookLockedLegacy(id.substr(0, colon), id.substr(colon + 1), c)) out.push_back(id);
  }
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<cloth>& clothList() {
  // Built once, on the first call: the built-in cloths come first, then world items of the neck,
  // face and back slots in worldItems order. On a key clash, the built-in entry is found first.
  static const std::vector<cloth> list = [] {
    std::vector<cloth> l = {
        {"bowtie", "Fliege", "neck"},
        {"scarf", "Schal", "neck"},
        {"tie", "Krawatte", "neck"},
        {"bandana", "Halstuch", "neck"},
        {"pearls", "Perlenkette", "neck"},
        {"medal", "Medaille", "neck"},
        {"bell", "Glöckchen", "neck"},
        {"lei", "Blumenkette", "neck"},
        {"collar", "Halsband mit Herz", "neck"},
        {"cape", "Umhang", "back"},
        {"starcape", "Sternenumhang", "back"},
        {"backpack", "Rucksack", "back"},
        {"angel", "Engelsflügel", "back"},
        {"dragon", "Drachenflügel", "back"},
        {"bat", "Fledermausflügel", "back"},
        {"jetpack", "Jetpack", "back"},
        {"butterfly", "Schmetterlingsflügel", "back"},
        {"fairy", "Feenflügel", "back"},
        {"rainbowcape", "Regenbogenumhang", "back"},
        {"glasses", "Brille", "face"},
        {"shades", "Sonnenbrille", "face"},
        {"hearts", "Herzbrille", "face"},
        {"monocle", "Monokel", "face"},
        {"mustache", "Schnurrbart", "face"},
        {"blush", "Extra rote Bäckchen", "face"},
        {"eyepatch", "Augenklappe", "face"},
        {"freckles", "Sommersprossen", "face"},
        {"visor", "Cyber-Visier", "face"},
    };
    // World items supply their untranslated name; callers pass names through L.
    for (const wItem& w : worldItems)
      if (w.slot == "neck" || w.slot == "face" || w.slot == "back") l.push_back({w.key, w.name, w.slot});
    return l;
  }();
  return list;
}

const std::vector<furRow>& furList() {
  // Built once, on the first call. The first row is the fallback that applyFurKey uses for unknown
  // keys.
  static const std::vector<furRow> list = [] {
    // Colours as 0xRRGGBB here, stored as COLORREF.
    struct src {
      const char *key, *name;
      uint32_t body, shade, high, cheek;
      const char* pattern;
      uint32_t pat, eye;
    };
    static const src rows[] = {
        {"brelvo", "Brelvo-Türkis", 0x3FC1BF, 0x248280, 0xBEF0EE, 0xF696A0, "", 0, 0x123234},
        {"orange", "Orange", 0xDE7A58, 0xAA5238, 0xFAC8B0, 0xF6968C, "", 0, 0},
        {"peach", "Pfirsich", 0xFAB68C, 0xD28764, 0xFFE4CD, 0xFA8282, "", 0, 0},
        {"cherry", "Kirsche", 0xDC4854, 0xA52837, 0xFAAAAF, 0xFF96A0, "", 0, 0},
        {"choco", "Schoko", 0x8C5C3E, 0x643E28, 0xC8A082, 0xDC8278, "", 0, 0},
        {"gold", "Gold", 0xF0C346, 0xBE8C28, 0xFFF0AA, 0xFAA078, "", 0, 0},
        {"lime", "Limette", 0xAAD750, 0x73A02D, 0xE1F5AA, 0xF5A096, "", 0, 0},
        {"mint", "Minze", 0x6EC8A0, 0x3C916E, 0xC8F5E1, 0xF5A0AA, "", 0, 0},
        {"ocean", "Ozean", 0x3CAABE, 0x237387, 0xAAE6F0, 0xF096AA, "", 0, 0},
        {"blue", "Himmelblau", 0x6EA0E6, 0x466EB4, 0xC8E1FF, 0xF0A0BE, "", 0, 0},
        {"night", "Mitternacht", 0x5C6CBA, 0x3A4282, 0xAAB4F0, 0xD282B4, "", 0, 0},
        {"lilac", "Flieder", 0xAA82DC, 0x7855AA, 0xE6D2FA, 0xFAA0C8, "", 0, 0},
        {"pink", "Zuckerwatte", 0xF596BE, 0xC86491, 0xFFDCEB, 0xFF7896, "", 0, 0},
        {"snow", "Schneeweiß", 0xF0EEEA, 0xC3BEB9, 0xFFFFFF, 0xFAA0AA, "", 0, 0},
        {"koala", "Koala", 0x9698A2, 0x696B76, 0xD2D4DC, 0xF0A0AA, "", 0, 0},
        {"tiger", "Tiger", 0xEB8C32, 0xAA5F1E, 0xFFE1BE, 0xFAA08C, "stripes", 0x32231E, 0},
        {"cow", "Kuh", 0xF5F3EE, 0xBEB9B4, 0xFFFFFF, 0xFAA0AA, "spots", 0x282628, 0},
        {"panda", "Panda", 0xF5F3EE, 0x3C3A3C, 0xFFFFFF, 0xFAA0AA, "panda", 0x282628, 0xFAFAFA},
        {"galaxy", "Galaxie", 0x37285F, 0x231941, 0x7864BE, 0xC86EBE, "stars", 0xFAF0C8, 0xF0F0FF},
        {"lava", "Lava", 0x462D2D, 0x2D1C1C, 0x785046, 0xFA783C, "lava", 0xFA8C32, 0xFFD278},
        {"rainbow", "Regenbogen", 0xDE7A58, 0xAA5238, 0xFFFFFF, 0xF6968C, "rainbow", 0, 0},
        {"honey", "Honig", 0xE8A83C, 0xB27620, 0xFFDE96, 0xF58C78, "", 0, 0},
        {"coral", "Koralle", 0xFA8072, 0xC8544C, 0xFFCDC3, 0xFF6E82, "", 0, 0},
        {"forest", "Wald", 0x468C5A, 0x2A5F3A, 0xA0D2A0, 0xF09696, "", 0, 0},
        {"slate", "Schiefer", 0x788496, 0x525C6E, 0xC4CCDA, 0xF5A0AF, "", 0, 0},
        {"sakura", "Kirschblüte", 0xFAC4D6, 0xD68CA8, 0xFFECF4, 0xFA7896, "dots", 0xFFFFFF, 0},
        {"zebra", "Zebra", 0xF5F3EE, 0xB9B4AF, 0xFFFFFF, 0xFAA0AA, "stripes", 0x232126, 0},
        {"giraffe", "Giraffe", 0xF0C86E, 0xBE9146, 0xFFEBB4, 0xF59682, "spots", 0x965A2D, 0},
        {"sunset", "Sonnenuntergang", 0xF58C50, 0x96466E, 0xFFDCA0, 0xFF8296, "sunset", 0, 0},
        {"aurora", "Polarlicht", 0x3CC8AA, 0x324682, 0xC8FFF0, 0xE68CD2, "aurora", 0, 0x141E32},
        // The world furs.
        {"neon", "Neon", 0xFF50C8, 0xB42896, 0xFFBEF0, 0x78FFE6, "neon", 0x50FFE6, 0x1E143C},
        {"camo", "Tarnfleck", 0x6E8250, 0x465532, 0xA0AF78, 0xDC9682, "camo", 0x3E502D, 0},
        {"holo", "Holografisch", 0xC8BEFF, 0x8C82C8, 0xFFFFFF, 0xFFAADC, "holo", 0, 0x281E50},
        {"sunsetbeach", "Strand-Abendrot", 0xFAA05A, 0x3C78AA, 0xFFE1AA, 0xFF828C, "beach", 0, 0},
        {"rainbowstreak", "Regenbogen-Fell", 0xF05A5A, 0x8C3C78, 0xFFFFFF, 0xFF96AA, "rstreak", 0, 0},
        {"sparkle", "Glitzer", 0xFFBEE1, 0xD282B4, 0xFFF0FA, 0xFF82AA, "stars", 0xFFFFFF, 0},
        {"cosmic", "Kosmos", 0x1E143C, 0x0F0A23, 0x5A4696, 0xDC64C8, "cosmic", 0xFFE696, 0xE6E6FF},
        {"snowflake", "Schneeflocken", 0xAAD2F5, 0x6E96C8, 0xEBF8FF, 0xF5A0BE, "dots", 0xFFFFFF, 0},
        {"frost", "Raureif", 0xD7EBFA, 0x8CAFD7, 0xFFFFFF, 0xF0AAC8, "frost", 0, 0x1E325A},
        {"aurora2", "Nordlicht", 0x286E78, 0x1E325A, 0xB4FFDC, 0xFA8CC8, "aurora2", 0, 0x0F192D},
        {"mintswirl", "Minz-Wirbel", 0x96E1C3, 0x50A082, 0xDCFAEE, 0xF5A0AF, "swirl", 0xFFFFFF, 0},
        {"plus_may", "Goldfell", 0xF0C850, 0xB98723, 0xFFF5BE, 0xFA9678, "plusgold", 0, 0x503214},
    };
    // Every colour in the table goes through rgbOfRef once here, so users of furRow get COLORREF
    // values.
    std::vector<furRow> l;
    for (const src& s : rows)
      l.push_back(furRow{s.key, s.name, 0, rgbOfRef(s.body), rgbOfRef(s.shade), rgbOfRef(s.high), rgbOfRef(s.cheek),
                         s.pattern, rgbOfRef(s.pat), rgbOfRef(s.eye)});
    return l;
  }();
  return list;
}

// An id with no rule is never locked. Otherwise the first condition that is set decides: a
// positive minAch compares against achCount, else a named achievement must be held, else a
// positive coin count must be reached. A rule with none of these is unlocked.
bool lookLockedLegacy(const std::string& slot, const std::string& key, const Config& c) {
  const lockRule* r = ruleOf(slot + ":" + key);
  if (!r) return false;
  if (r->minAch > 0) return achCount(c) < r->minAch;
  if (!r->ach.empty()) return !hasAch(r->ach, c);
  return r->coins > 0 && c.coins < r->coins;
}

// A database item is locked unless ownedSignedC says it is owned, and a world item follows
// itemOwnedC. A legacy id is unlocked by signed ownership or by its rule. Keys unknown to all
// three, such as plain built-in ones, are never locked.
bool lookLocked(const std::string& slot, const std::string& key, const Config& c) {
  std::string id = slot + ":" + key;
  if (itemsDB() && itemsDB()->Item(id)) return !ownedSignedC(id, c);
  if (const wItem* w = worldItem(id)) return !itemOwnedC(*w, c);
  if (ruleOf(id) && !ownedSignedC(id, c)) return lookLockedLegacy(slot, key, c);
  return false;
}

// minAch 10 with 4 achievements so far, for example, fills the first text as 10, 4, 10. With no
// condition set, the hint is empty.
std::string legacyHint(int minAch, const std::string& ach, int coins, const Config& c) {
  if (minAch > 0) return fillCounts(L("%d Erfolge sammeln (%d/%d)"), {minAch, achCount(c), minAch});
  if (!ach.empty()) return fillName(L("Erfolg „%s“ holen"), L(achTitle(ach)));
  if (coins > 0) return fillCounts(L("%d Glücksmünzen finden (%d/%d)"), {coins, c.coins, coins});
  return "";
}

// Database and world items use their own hints. A legacy id gets a hint only while locked, with
// its price appended when gameOn allows, e.g. the achievement hint followed by "· 🪙 900" for
// head:crown.
std::string lockHint(const std::string& slot, const std::string& key, const Config& c) {
  std::string id = slot + ":" + key;
  if (const itemart::Item* it = itemsDB() ? itemsDB()->Item(id) : nullptr) return dbLockHint(it, c);
  if (const wItem* w = worldItem(id)) return worldLockHint(*w, c);
  const lockRule* r = ruleOf(id);
  if (!r || !lookLocked(slot, key, c)) return "";
  std::string h = legacyHint(r->minAch, r->ach, r->coins, c);
  if (int64_t p = itemPrice(id); p > 0 && gameOn(c)) h += " · 🪙 " + num(p);
  return h;
}

// An empty key or "auto" gives "Automatisch", and "none" gives "Nichts". Other keys try the
// built-in and world cloths, then a database item in the neck, face or back slot; failing those,
// the key itself is returned. The built-in names are untranslated, and itemDisplayName wraps them
// in L.
std::string clothName(const std::string& key) {
  if (key.empty() || key == "auto") return "Automatisch";
  if (key == "none") return "Nichts";
  for (const cloth& cl : clothList())
    if (cl.key == key) return cl.name;
  bool en = uiEnglish.load();
  for (const char* slot : {"neck", "face", "back"})
    if (const itemart::Item* it = dbItemKey(slot, key)) return it->Name.Get(en);
  return key;
}

// Unlike clothName, the database is asked before the built-in list here; unknown keys read as
// "Orange".
std::string furName(const std::string& key) {
  if (key == "custom") return "Eigenes Fell";
  if (const itemart::Item* it = dbItemKey("fur", key)) return it->Name.Get(uiEnglish.load());
  for (const furRow& f : furList())
    if (f.key == key) return f.name;
  return "Orange";
}

std::string wornIn(const std::string& slot, const Config& c) {
  // Any slot other than back or face reads neckItem.
  const std::string& key = slot == "back" ? c.backItem : slot == "face" ? c.faceItem : c.neckItem;
  // A database key counts as worn unless it is locked. A built-in key counts only when the first
  // cloth with that key belongs to this slot and is not locked; an unknown key counts as nothing
  // worn.
  if (dbItemKey(slot, key)) return lookLocked(slot, key, c) ? "" : key;
  for (const cloth& cl : clothList())
    if (cl.key == key) return cl.slot == slot && !lookLocked(slot, key, c) ? key : "";
  return "";
}

// =====================================================================================
// putting the fur on
// =====================================================================================

void applyFurKey(mascotLook& look, const std::string& key) {
  // dbFur is cleared first, so a fur from the database does not linger when a built-in or custom
  // fur replaces it.
  look.dbFur = nullptr;
  if (key == "custom") {
    Config c = getCfg();
    // A custom fur is used only while playState is an object and customFurAllowed; otherwise
    // applyCustomFur receives nullopt.
    applyCustomFur(look, c.playState->is_object() && customFurAllowed() ? customFurOf(c) : std::nullopt);
    return;
  }
  if (const itemart::Item* it = dbItemKey("fur", key)) {
    applyDBFur(look, it);
    return;
  }
  const auto& list = furList();
  // Unknown keys keep the first row of furList.
  const furRow* f = &list[0];
  for (const furRow& r : list)
    if (r.key == key) {
      f = &r;
      break;
    }
  // An eye colour of zero in the row means defaultEyeColor.
  look.colours = fur{f->body, f->shade, f->high, f->cheek, f->eye ? f->eye : defaultEyeColor, f->pattern, f->pat};
  look.rainbow = f->pattern == "rainbow";
  // Clearing body makes sure a pixel body is only present when lookOf sets it again from
  // pixelBodyOn.
  look.body.reset();
}

mascotLook lookOf(const Config& c) {
  mascotLook look;
  // A locked fur shows as brelvo and a locked species as pemmi, so a configuration cannot show
  // looks it has not unlocked.
  applyFurKey(look, lookLocked("fur", c.fur, c) ? "brelvo" : c.fur);
  look.species = lookLocked("species", c.species, c) ? "pemmi" : c.species;
  // A species with colours of its own keeps them under the default furs.
  if (c.fur.empty() || c.fur == "orange" || c.fur == "brelvo")
    if (const itemart::Item* sp = dbItemKey("species", look.species); sp && !sp->Draw.Pal.empty())
      applyDBFur(look, sp);
  // The stored pixel body is passed through normGrid with 12 and 15 before use.
  if (c.pixelBodyOn) look.body = normGrid(*c.pixelBody, 12, 15);
  return look;
}

// =====================================================================================
// world fur patterns
// =====================================================================================

namespace {

using palette = std::vector<uint32_t>;  // 0xRRGGBB
const palette holoPal = {0xFFBEE6, 0xE6BEFF, 0xBEC8FF, 0xAAE6FF, 0xAAFFEB, 0xD2FFC8, 0xFFF0BE, 0xFFC8D2, 0xE6BEFF, 0xC8BEFF};
const palette beachPal = {0xFFC864, 0xFAAA5A, 0xF58C6E, 0xE66E8C, 0xBE64A0, 0x786EB4, 0x468CC8, 0x32A0C8, 0x3CB4C8, 0xEBD296};
const palette frostPal = {0xFAFCFF, 0xEBF5FF, 0xDCEEFC, 0xCDE6FA, 0xBEDEF8, 0xAFD4F5, 0xA5CDF2, 0xAFD4F5, 0xC8E4FA, 0xE1F0FF};
const palette aurora2Pal = {0x192850, 0x285A6E, 0x32AA82, 0x5AE696, 0xA0F0AA, 0xE696D2, 0xC86ED2, 0x8C5AC8, 0x5046A0, 0x28326E};
const palette plusgoldPal = {0xFFF0AA, 0xFADC78, 0xF5CD5A, 0xF0C346, 0xEBB93C, 0xF0C346, 0xFAD764, 0xF0BE41, 0xDCA52D, 0xC89123};
const palette rstreakPal = {0xF05A5A, 0xF58C46, 0xF5C850, 0x82D26E, 0x5AB4E6, 0x8C78E6, 0xC878DC};

// Wraps any index, negative ones too, into the palette. For 10 entries and i = -3: (-3 % 10 + 10)
// % 10 = 7.
COLORREF at(const palette& p, int i) {
  int n = int(p.size());
  return rgbOfRef(p[((i % n) + n) % n]);
}
// Spreads rows 0 to 11 over 10 entries: row 6 gives 5 and row 11 gives 9. Row 12 gives 10, which
// at wraps to 0.
COLORREF byRow(const palette& p, int row) { return at(p, row * 10 / 12); }
// The same wrap for plain ints: mod(-3, 7) is 4.
int mod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

// Returns the colour for fur cell (cx, cy) and whether a world pattern handled it. Unknown
// patterns return base with false, so the caller can apply its own pattern.
std::pair<unsigned long, bool> worldPattern(const fur& f, int cx, int cy, unsigned long base) {
  const std::string& p = f.pattern;
  COLORREF pat = f.pat;
  if (p == "camo") {
    if (mod(cx + 2 * cy, 7) == 0 || mod(cy + 2 * cx, 9) == 1) return {pat, true};
    return {mod(cy + 3 * cx, 11) == 4 ? rgbOfRef(0x96825A) : base, true};
  }
  if (p == "holo") return {at(holoPal, cy + cx / 4), true};
  // Neon only outlines the cells in columns 0 and 14 and rows 0 and 9.
  if (p == "neon") return {cx == 0 || cx == 14 || cy == 0 || cy == 9 ? pat : base, true};
  if (p == "beach") return {byRow(beachPal, cy), true};
  if (p == "frost") return {mod(7 * cx + 3 * cy, 17) == 0 ? rgbOfRef(0xFFFFFF) : byRow(frostPal, cy), true};
  if (p == "swirl") return {mod(cx + 2 * cy, 6) == 0 || mod(cy + 2 * cx, 11) == 3 ? pat : base, true};
  if (p == "cosmic") {
    if (mod(5 * cx + 3 * cy, 11) == 0) return {pat, true};
    return {mod(cx + cy, 9) == 0 ? rgbOfRef(0x965ADC) : base, true};
  }
  if (p == "aurora2") return {byRow(aurora2Pal, cy), true};
  if (p == "rstreak") return {at(rstreakPal, cy + cx / 2), true};
  if (p == "plusgold") {
    // The glint moves one diagonal step every 180 ms. At 1800 ms, for example, cell (1, 0) gives 1
    // + 0 + 10 = 11, and so it glints.
    int64_t ms = steadyMs(steadyNow());
    if ((cx + cy + ms / 180) % 11 == 0) return {rgbOfRef(0xFFFFE6), true};
    return {byRow(plusgoldPal, cy), true};
  }
  return {base, false};
}

// =====================================================================================
// world items on the mascot
// =====================================================================================

int64_t animMs() { return steadyMs(steadyNow()); }

namespace {

COLORREF hex(uint32_t rrggbb) { return rgbOfRef(rrggbb); }
// capeShape skips any cell whose colourOf returns this value.
constexpr COLORREF noColour = 0xFFFFFFFF;

// True in the first half of each cycle of twice the period: with 500, it is on from 0 to 499 ms
// and off from 500 to 999.
bool blinkOn(int64_t periodMs) { return (animMs() / periodMs) % 2 == 0; }

// Shared letter maps used by several head, neck and face grids.
const letterMap& goldMap() {
  static const letterMap m = {{'Y', hex(0xFACD3C)}, {'D', hex(0xC89623)}, {'W', hex(0xFFFADC)}, {'K', hex(0x3C2814)}};
  return m;
}
const letterMap& iceMap() {
  static const letterMap m = {{'C', hex(0x96DCFA)}, {'W', hex(0xFAFFFF)}, {'L', hex(0xC8EBFF)}, {'B', hex(0x5AA0DC)}};
  return m;
}

// col and row are the grid's offset in cells from b, passed on to sprite; each string is one row
// of letters, which colours maps to colours.
struct worldGrid {
  const char* key;
  int col, row;
  std::vector<std::string> rows;
  letterMap colours;
};

const std::vector<worldGrid>& headGrids() {
  static const std::vector<worldGrid> g = {
      {"topper", 0, -5, {".....PPPPP.....", ".....PPPPP.....", ".....YYSYY.....", ".....PPPPP.....", "...PPPPPPPPP..."},
       {{'P', hex(0x6E328C)}, {'Y', hex(0xF0C33C)}, {'S', hex(0xFFFAC8)}}},
      {"snowman", 5, -7, {".KKK.", ".KKK.", "KKKKK", ".WWW.", "WKWKW", "WWOWW", ".WWW."},
       {{'K', hex(0x28282D)}, {'W', hex(0xF5F8FF)}, {'O', hex(0xF08C28)}}},
      {"plus_apr", 0, -4, {"...Y...W...Y...", "...YY.WWW.YY...", "...YYYYWYYYY...", "...YPYYPYYPY..."},
       {{'Y', hex(0xFACD3C)}, {'P', hex(0x9650DC)}, {'W', hex(0xFFFADC)}}},
      {"plus_dec", 0, -5, {"..........WW...", ".........YD....", ".......YYYD....", ".....YYYYYYD...", "...DDDDDDDDDD.."},
       goldMap()},
      {"icecrown", 0, -4, {"...W...W...W...", "...CW.LCL.WC...", "...CCLCCCLCC...", "...BCBCBCBCB..."}, iceMap()},
      {"reindeer", 0, -3, {".B.B.......B.B.", "..BB.......BB..", "...B.......B..."}, {{'B', hex(0x8C5A32)}}},
      {"earmuffs", 0, -2, {"...BBBBBBBBB...", "..B.........B..", "PP...........PP", "PP...........PP", "PP...........PP"},
       {{'B', hex(0x505A6E)}, {'P', hex(0xF5A0C8)}}},
      {"partyhat", 9, -5, {"..W..", "..R..", ".RYR.", ".YRY.", "RYRYR"},
       {{'W', hex(0xFAFAFA)}, {'R', hex(0xE64B5A)}, {'Y', hex(0xFAD23C)}}},
      {"santahat", 0, -5, {"...........WW..", ".........RRW...", "......RRRRR....", "....RRRRRRRR...", "..WWWWWWWWWWW.."},
       {{'R', hex(0xD22832)}, {'W', hex(0xFAFAFA)}}},
      {"astronaut", 0, -5, {"...........R...", "....WWWWWWWG...", "..WWHWWWWWWWW..", ".WHWWWWWWWBBWW.", "GGGGGGGGGGGGGGG"},
       {{'W', hex(0xF0F2F5)}, {'B', hex(0x3C78DC)}, {'G', hex(0x9BA0AA)}, {'R', hex(0xF04646)}, {'H', hex(0xFFFFFF)}}},
      {"partyteam", 0, -5, {".......O.......", "......YGY......", ".....GYGYG.....", "....YGYGYGY....", "...GYGYGYGYG..."},
       {{'Y', hex(0xFAD23C)}, {'G', hex(0x46B464)}, {'O', hex(0xF58C32)}}},
      {"loyalcrown", 0, -4, {"...Y..Y.Y..Y...", "...YY.YYY.YY...", "...YWYYWYYWY...", "...HHHHHHHHH..."},
       {{'Y', hex(0xFACD3C)}, {'H', hex(0xC89623)}, {'W', hex(0xFFFFFF)}}},
      {"royalcrown", 0, -5, {".......G.......", "...Y...Y...Y...", "...YY.YYY.YY...", "...YRYYBYYRY...", "...DDDDDDDDD..."},
       {{'Y', hex(0xFACD3C)}, {'D', hex(0xB4821E)}, {'R', hex(0xDC283C)}, {'B', hex(0x3C64DC)}, {'G', hex(0x32B45A)}}},
      {"flowercrown", 0, -2, {"..RYR.PWP.LYL..", "..GGGGGGGGGGG.."},
       {{'R', hex(0xF05A6E)}, {'Y', hex(0xFAD23C)}, {'P', hex(0xFAA0C8)}, {'W', hex(0xFFFFFF)}, {'L', hex(0xB48CF0)},
        {'G', hex(0x50AA50)}}},
  };
  return g;
}

const std::vector<worldGrid>& neckGrids() {
  static const std::vector<worldGrid> g = {
      {"star", 1, 8, {"KK.........KK", "..KK.....KK..", "....KKYKK....", ".....YYY.....", "......Y......"},
       {{'K', hex(0xB4B4BE)}, {'Y', hex(0xFAD23C)}}},
      {"icicle", 1, 8, {"LLLLLLLLLLLLL", "C.W.C.C.C.W.C", "B...C...C...B"}, iceMap()},
      {"plus_jan", 0, 8, {".YYYYYYYYYYYYY.", "..YDYDYDYDYDY..", "..........YD...", "..........WY..."}, goldMap()},
      {"wintersc", 0, 8, {".GGGGGGGGGGGGG.", "..GWGRGWGRGWG..", "..........GR...", "..........WG..."},
       {{'G', hex(0x2D8C50)}, {'W', hex(0xFAFAFA)}, {'R', hex(0xD22832)}}},
      {"goldchain", 1, 8, {"Y.Y.Y.Y.Y.Y.Y", ".Y.D.....D.Y.", "....DYYYD....", ".....YWY....."}, goldMap()},
      {"knitscarf", 0, 8, {".OOOOOOOOOOOOO.", "..ODODODODODO..", "..........OD...", "..........WW...", "..........O.O.."},
       {{'O', hex(0xF08C3C)}, {'D', hex(0xBE5F28)}, {'W', hex(0xFAF0E6)}}},
      {"sportband", 1, 8, {"BB.........BB", "..BB.....BB..", "....BBKBB....", ".....GGWG...."},
       {{'B', hex(0x3C78DC)}, {'K', hex(0x282830)}, {'G', hex(0xB4BEC8)}, {'W', hex(0xFFFFFF)}}},
      {"lei_tropic", 1, 8, {"OPOYOPOYOPOYO", ".G.G.OPO.G.G.", "......Y......"},
       {{'O', hex(0xFA8C3C)}, {'P', hex(0xF56EAA)}, {'Y', hex(0xFADC50)}, {'G', hex(0x46AA5A)}}},
  };
  return g;
}

const std::vector<worldGrid>& faceGrids() {
  static const std::vector<worldGrid> g = {
      {"mask3d", 3, 3, {"WWWWWWWWW", "WRRW.WCCW", "WRRWWWCCW", "WWWW.WWWW"},
       {{'W', hex(0xF5F5F5)}, {'R', hex(0xE63C46)}, {'C', hex(0x3CC8E6)}}},
      {"plus_feb", 3, 3, {"YYYY.YYYY", "YKKYDYKKY", "YKKY.YKKY", "DYYD.DYYD"}, goldMap()},
      {"skigoggles", 0, 3, {"SSSKKKKKKKKKSSS", "SSSKOOWOOOOKSSS", "...KOOOOOOOK...", "....KKK.KKK...."},
       {{'S', hex(0x3C3C50)}, {'K', hex(0x1E1E28)}, {'O', hex(0xFAA032)}, {'W', hex(0xFFF0C8)}}},
      {"curlystache", 3, 6, {".KKK.KKK.", "K.KK.KK.K"}, {{'K', hex(0x3C2819)}}},
      {"nerdglasses", 2, 3, {"KKKKK.KKKKK", "KWW.KKKWW.K", "K...K.K...K", "KKKKK.KKKKK"},
       {{'K', hex(0x1E1E23)}, {'W', hex(0xDCF0FF)}}},
      {"pixelshades", 2, 4, {"KKKKKKKKKKK", ".KWKK.KWKK.", "..KK...KK.."}, {{'K', hex(0x141419)}, {'W', hex(0xFAFAFA)}}},
      {"gingerglasses", 3, 3, {"BWBB.BBWB", "B..BBB..B", "B..B.B..B", "BBWB.BWBB"},
       {{'B', hex(0xA5643C)}, {'W', hex(0xFAFAF0)}}},
  };
  return g;
}

const worldGrid* gridOf(const std::vector<worldGrid>& list, const std::string& key) {
  for (const worldGrid& g : list)
    if (key == g.key) return &g;
  return nullptr;
}

// The colours are passed separately from the grid so callers can swap blinking letters per frame
// without changing the stored grid.
void drawGrid(HDC dc, POINT b, int u, const worldGrid& g, const letterMap& colours) {
  sprite(dc, b.x, b.y, u, g.col, g.row, g.rows, colours);
}

// Cells from column c0 to c1 and row r0 to r1, both ends included.
void pxBox(blockBatch& bb, POINT b, int u, int c0, int r0, int c1, int r1, COLORREF col) {
  // Both ends are included, so c0 = c1 = 7 fills a single cell u pixels wide.
  bb.add(b.x + c0 * u, b.y + r0 * u, b.x + (c1 + 1) * u, b.y + (r1 + 1) * u, col);
}

// A cape beside and under the body, one cell wider on each side every three rows.
void capeShape(HDC dc, POINT b, int u, const std::function<COLORREF(int r, int c, int half)>& colourOf) {
  blockBatch bb;
  for (int r = 4; r <= 12; r++) {
    int half = (r - 4) / 3 + 1;
    for (int c = -half; c <= 14 + half; c++) {
      COLORREF col = colourOf(r, c, half);
      if (col != noColour) pxBox(bb, b, u, c, r, c, r, col);
    }
  }
  bb.flush(dc);
}

// True for the outermost column on each side of the row's width.
bool capeEdge(int c, int half) { return c == -half || c == 14 + half; }

// Returns false for keys that are not capes, so worldBack can try its other drawings.
bool worldCape(HDC dc, POINT b, int u, const std::string& key) {
  int64_t ms = animMs();
  if (key == "company") {
    // The shirt colour (a default when it does not parse) goes through blend with 0 and 0.8, and
    // it fills rows 4 to 9 only.
    COLORREF back = blend(hexCol(getCfg().shirtColor, hex(0x3FC1BF)), 0, 0.8);
    capeShape(dc, b, u, [&](int r, int, int) { return r <= 9 ? back : noColour; });
  } else if (key == "plus_mar") {
    capeShape(dc, b, u, [&](int r, int c, int half) {
      if (capeEdge(c, half)) return hex(0xBE8C1E);
      // (ms / 250) % 13 shifts the glint every 250 ms; a cell glints where the phase plus 3c + 5r
      // is a multiple of 13.
      return mod(int((ms / 250) % 13) + 3 * c + 5 * r, 13) == 0 ? hex(0xFFFFE6) : hex(0xF5C846);
    });
  } else if (key == "santacoat") {
    capeShape(dc, b, u, [](int r, int c, int half) { return r == 12 || capeEdge(c, half) ? hex(0xFAFAFA) : hex(0xC81E2D); });
  } else if (key == "royalcape") {
    capeShape(dc, b, u, [](int r, int c, int half) {
      if (r == 4) return mod(c + 20, 3) == 0 ? hex(0x1E1E23) : hex(0xFAFAFA);
      if (r == 12) return hex(0xF0C33C);
      return capeEdge(c, half) ? hex(0x5A1E6E) : hex(0x822DA0);
    });
  } else if (key == "cometcape") {
    capeShape(dc, b, u, [](int r, int c, int) {
      if (r == 11) return hex(0xFAC850);
      if (r == 12) return hex(0xFA963C);
      if (mod(3 * r + 7 * c, 13) == 0) return hex(0xFFFADC);
      // The gradient runs over (r - 4) / 7; rows 11 and 12 are taken by the two bands above, so
      // row 10, at 6/7, is the last gradient row.
      return blend(hex(0x1E3282), hex(0x46A0DC), (r - 4) / 7.0);
    });
  } else if (key == "frostcape") {
    capeShape(dc, b, u, [](int r, int c, int half) {
      if (capeEdge(c, half)) return hex(0x5AA0DC);
      if (mod(7 * r + 5 * c, 11) == 0) return hex(0xFFFFFF);
      return blend(hex(0x96DCFA), hex(0x5AA0DC), (r - 4) / 8.0);
    });
  } else if (key == "legendcape") {
    capeShape(dc, b, u, [&](int r, int c, int half) {
      if (capeEdge(c, half) || r == 12) return hex(0xF0C33C);
      if (mod(int((ms / 200) % 17) + 3 * c + 5 * r, 17) == 0) return hex(0xFFF5C8);
      return blend(hex(0x28143C), hex(0x140F19), (r - 4) / 8.0);
    });
  } else {
    return false;
  }
  return true;
}

// The 3 x 5 letters of the company shirt.
const std::map<uint32_t, std::array<const char*, 5>>& shirtFont() {
  // The glyphs are keyed by code point. Besides A to Z, 0 to 9, & and -, there are three code
  // points above the ASCII range, which are the targets of drawCompanyShirt's upper-casing.
  static const std::map<uint32_t, std::array<const char*, 5>> f = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
      {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
      {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
      {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
      {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
      {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
      {'&', {".#.", "#.#", ".#.", "#.#", ".##"}}, {'-', {"...", "...", "###", "...", "..."}},
      {0xC4, {"#.#", ".#.", "#.#", "###", "#.#"}}, {0xD6, {"#.#", ".#.", "#.#", "#.#", ".#."}},
      {0xDC, {"#.#", "...", "#.#", "#.#", "###"}},
  };
  return f;
}

}  // namespace

// Each letter cell is drawn twice, two rows down, at column j - 5 and mirrored at 19 - j: j = 0
// lands on -5 and 19, and j = 4 on -1 and 15. Letters missing from colours are skipped.
void mirrorWings(HDC dc, POINT b, int u, const std::vector<std::string>& rows, const letterMap& colours) {
  blockBatch bb;
  for (size_t i = 0; i < rows.size(); i++)
    for (size_t j = 0; j < rows[i].size(); j++) {
      auto it = colours.find(rows[i][j]);
      if (it == colours.end()) continue;
      int r = int(i) + 2;
      pxBox(bb, b, u, int(j) - 5, r, int(j) - 5, r, it->second);
      pxBox(bb, b, u, 19 - int(j), r, 19 - int(j), r, it->second);
    }
  bb.flush(dc);
}

bool worldHead(HDC dc, POINT b, int u, const std::string& key) {
  const worldGrid* g = gridOf(headGrids(), key);
  if (!g) return false;
  // A copy of the colours, so the blinking overrides never change the shared table.
  letterMap colours = g->colours;
  if (key == "astronaut") colours['R'] = blinkOn(500) ? hex(0xF04646) : hex(0x962828);
  if (key == "loyalcrown") colours['W'] = blinkOn(700) ? hex(0xFFFFFF) : hex(0xFAE696);
  drawGrid(dc, b, u, *g, colours);
  if (key == "reindeer") {
    blockBatch bb;
    // The reindeer's nose is a single cell at column 7, row 6, switching shade every 600 ms.
    pxBox(bb, b, u, 7, 6, 7, 6, blinkOn(600) ? hex(0xE62832) : hex(0xFF5A5A));
    bb.flush(dc);
  }
  return true;
}

bool worldNeck(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  if (key == "flamescarf") {
    // The grid has no colours of its own; they are supplied each frame so O and Y swap every 150
    // ms.
    static const worldGrid g{"flamescarf", 0, 8, {".RRRRRRRRRRRRR.", "..ROYORYOROYR..", "..........RO...", "..........OY..."}, {}};
    bool on = blinkOn(150);
    drawGrid(dc, b, u, g,
             {{'R', hex(0xDC3228)}, {'O', on ? hex(0xFA8C28) : hex(0xFFDC50)}, {'Y', on ? hex(0xFFDC50) : hex(0xFA8C28)}});
    return true;
  }
  if (key == "lights") {
    static const COLORREF bulbs[4] = {hex(0xF03C3C), hex(0xFAD23C), hex(0x46C85A), hex(0x508CFA)};
    blockBatch bb;
    // The wire runs along row 8 from column 1 to 13, with 7 bulbs below it at the odd columns 1 to
    // 13.
    pxBox(bb, b, u, 1, 8, 13, 8, hex(0x283C28));
    int64_t phase = (animMs() / 400) % 2;
    for (int i = 0; i < 7; i++) {
      COLORREF c = bulbs[i % 4];
      // Every second bulb is lightened, and the set flips every 400 ms; phase 0 lightens bulbs 0,
      // 2, 4 and 6.
      if (i % 2 == phase) c = blend(c, hex(0xFFFFFF), 0.6);
      pxBox(bb, b, u, 2 * i + 1, 9, 2 * i + 1, 9, c);
    }
    bb.flush(dc);
    return true;
  }
  if (const worldGrid* g = gridOf(neckGrids(), key)) {
    drawGrid(dc, b, u, *g, g->colours);
    return true;
  }
  // Keys not drawn here fall through to the database drawing, whose result is returned.
  return drawDBSlotKey(dc, look, b, u, "neck", key);
}

bool worldFace(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  const worldGrid* g = gridOf(faceGrids(), key);
  // Keys without a grid here fall through to the database drawing.
  if (!g) return drawDBSlotKey(dc, look, b, u, "face", key);
  drawGrid(dc, b, u, *g, g->colours);
  // plus_feb gets an extra white glint at column 12, row 2 during the on half of a 1200 ms cycle.
  if (key == "plus_feb" && blinkOn(600)) {
    blockBatch bb;
    pxBox(bb, b, u, 12, 2, 12, 2, hex(0xFFFFFF));
    bb.flush(dc);
  }
  return true;
}

bool worldBack(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  // Capes are tried first; everything else falls through to the grids, the mirrored wings, the box
  // drawings and finally the database.
  if (worldCape(dc, b, u, key)) return true;
  static const std::vector<worldGrid> grids = {
      {"guitar", 12, 1, {".......KK", "......KK.", ".....B...", "....B....", ".OOB.....", "OOKOO....", "OKKKO....",
                          "OOKOO....", ".OOO....."},
       {{'K', hex(0x2D1E14)}, {'B', hex(0x8C5A32)}, {'O', hex(0xE68C32)}}},
      {"balloon", 15, -7, {".RR.", "RWRR", "RRRR", ".RR.", "..K.", ".K..", ".K..", "K...", "K..."},
       {{'R', hex(0xF0465A)}, {'W', hex(0xFFC8D2)}, {'K', hex(0x5A5A64)}}},
      {"presents", -3, 2, {".YY.", "GGYG", "GGYG", "YYYY", "RRYR", "RRYR", "RRYR"},
       {{'G', hex(0x46AA5A)}, {'Y', hex(0xFAD23C)}, {'R', hex(0xDC3C46)}}},
      {"surfboard", 14, -4, {".T.", "TTT", "TRT", "TRT", "TRT", "TRT", "TRT", "TRT", "TRT", "TRT", "TTT", ".T."},
       {{'T', hex(0xF5DC8C)}, {'R', hex(0xE64B3C)}}},
  };
  // Wing keys are checked before the grid list.
  if (key == "wings_bat") {
    mirrorWings(dc, b, u, {"E.E.E", "EWEWE", "EWWWW", ".EWWW", "..EWW", "...EW", "....E"},
                {{'W', hex(0x962846)}, {'E', hex(0x50142D)}});
    return true;
  }
  if (key == "snowwings") {
    mirrorWings(dc, b, u, {"...WW", "..WCW", ".WWWC", "WCWWE", ".WWCE", "..WWE", "...WE"},
                {{'W', hex(0xFAFCFF)}, {'C', hex(0xA0D7F5)}, {'E', hex(0x7896BE)}});
    return true;
  }
  if (const worldGrid* g = gridOf(grids, key)) {
    if (key == "balloon") {
      // The nearest whole number to 0.6 sin(ms/400), halves away from zero.
      double v = 0.6 * std::sin(double(animMs()) / 400.0);
      // A copy gets the bob so the static grid keeps its row. For example, sin = 0.9 gives v =
      // 0.54, which rounds to 1 and moves the balloon from row -7 to -6.
      worldGrid moved = *g;
      moved.row += int(std::round(v));
      drawGrid(dc, b, u, moved, g->colours);
    } else {
      drawGrid(dc, b, u, *g, g->colours);
    }
    if (key == "presents")
      sprite(dc, b.x, b.y, u, 14, 4, {"BBYB", "YYYY", "BBYB", "BBYB"}, {{'B', hex(0x508CE6)}, {'Y', hex(0xFAD23C)}});
    return true;
  }
  // Box drawings collect into one batch that is flushed at the end; unknown keys return the
  // database drawing's result before anything is flushed.
  blockBatch bb;
  if (key == "sled") {
    pxBox(bb, b, u, -3, 3, -2, 10, hex(0xAA6E3C));
    pxBox(bb, b, u, -3, 5, -2, 5, hex(0x784B28));
    pxBox(bb, b, u, -3, 8, -2, 8, hex(0x784B28));
    pxBox(bb, b, u, -4, 2, -4, 11, hex(0xD22832));
    pxBox(bb, b, u, -3, 1, -3, 1, hex(0xD22832));
  } else if (key == "hikerpack") {
    pxBox(bb, b, u, -3, 3, -1, 10, hex(0x468250));
    pxBox(bb, b, u, -3, 6, -1, 6, hex(0x2D5A37));
    pxBox(bb, b, u, -4, 1, 0, 2, hex(0xC83C3C));
    pxBox(bb, b, u, 15, 4, 16, 9, hex(0x468250));
    pxBox(bb, b, u, 15, 7, 16, 7, hex(0x2D5A37));
  } else if (key == "jetpack_space") {
    bool on = blinkOn(100);
    // The same tank is drawn on both sides, at columns -2 to -1 and 15 to 16; the flame rows swap
    // colours every 100 ms.
    for (int c0 : {-2, 15}) {
      pxBox(bb, b, u, c0, 2, c0 + 1, 9, hex(0xEBEEF5));
      pxBox(bb, b, u, c0, 2, c0 + 1, 2, hex(0x4678E6));
      pxBox(bb, b, u, c0, 5, c0 + 1, 5, hex(0x4678E6));
      pxBox(bb, b, u, c0, 10, c0 + 1, 10, on ? hex(0x78C8FF) : hex(0xFAFAFF));
      pxBox(bb, b, u, c0, 11, c0 + 1, 12, on ? hex(0xFAFAFF) : hex(0x78C8FF));
    }
  } else {
    return drawDBBackKey(dc, look, b, u, key);
  }
  bb.flush(dc);
  return true;
}

// Draws the parts of a back item that sit in front of the body, after worldBack has drawn the
// rest.
void worldBackFront(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key) {
  blockBatch bb;
  if (key == "sled" || key == "hikerpack" || key == "jetpack_space") {
    // The three bag-like items share straps in columns 3 and 11, rows 6 to 9.
    for (int c : {3, 11}) pxBox(bb, b, u, c, 6, c, 9, hex(0x5A5F6E));
  } else if (key == "guitar") {
    // The guitar neck runs diagonally, one cell per row, from column 11 at row 3 to column 5 at
    // row 9.
    for (int i = 3; i <= 9; i++) pxBox(bb, b, u, 14 - i, i, 14 - i, i, hex(0x784628));
  } else if (key == "company") {
    drawCompanyShirt(dc, look, b, u);
  } else if (key == "plus_mar" || key == "royalcape" || key == "cometcape" || key == "frostcape" || key == "legendcape") {
    // The five capes share a single clasp cell at column 7, row 8.
    pxBox(bb, b, u, 7, 8, 7, 8, hex(0xFACD3C));
  } else if (key == "santacoat") {
    const std::vector<std::string>& rows = speciesRowsOf(look.species);
    // The belt follows the body's outline in row 9 and is skipped for species with fewer than 10
    // rows; the buckle covers columns 6 to 8 either way.
    if (rows.size() > 9)
      for (int c = 0; c < 15 && c < int(rows[9].size()); c++)
        if (rows[9][c] != '.') pxBox(bb, b, u, c, 9, c, 9, hex(0x1E1C20));
    pxBox(bb, b, u, 6, 9, 8, 9, hex(0xFACD3C));
  } else if (key != "balloon" && key != "presents" && key != "snowwings" && key != "surfboard" && key != "wings_bat") {
    drawDBBackFrontKey(dc, look, b, u, key);
  }
  bb.flush(dc);
}

// Paints the shirt over species rows 7 to 9 wherever the body has cells, then prints up to four
// characters of the trimmed shirtText on it in the accent colour.
void drawCompanyShirt(HDC dc, const mascotLook& look, POINT b, int u) {
  Config c = getCfg();
  COLORREF main = hexCol(c.shirtColor, hex(0x3FC1BF)), accent = hexCol(c.shirtAccent, hex(0xFFFFFF));
  std::string text = trimSpace(c.shirtText);
  std::vector<uint32_t> chars;
  // utf8Len gives the byte length of the sequence at i, so the loop steps over whole characters
  // and stops after four.
  for (size_t i = 0; i < text.size() && chars.size() < 4; i += utf8Len(text, i))
    chars.push_back(decodeCodePoint(std::string_view(text).substr(i, utf8Len(text, i))));
  for (uint32_t& ch : chars)
    if ((ch >= 'a' && ch <= 'z') || ch == 0xE4 || ch == 0xF6 || ch == 0xFC) ch -= 0x20;
  blockBatch bb;
  const std::vector<std::string>& rows = speciesRowsOf(look.species);
  for (int r = 7; r <= 9 && r < int(rows.size()); r++)
    for (int c = 0; c < 15 && c < int(rows[r].size()); c++) {
      if (rows[r][c] == '.') continue;
      // Edges are the outer columns 0 and 14, plus columns 6 and 8 in row 7; they take the accent
      // colour.
      bool edge = c == 0 || c == 14 || (r == 7 && (c == 6 || c == 8));
      pxBox(bb, b, u, c, r, c, r, edge ? accent : main);
    }
  int n = int(chars.size());
  if (n > 0) {
    // Each glyph dot is s pixels wide, half a cell but at least 1, and each character advances 4s,
    // three dots plus a gap.
    int s = std::max(1, u / 2);
    // This centres the text: n characters are 4sn - s wide. With u = 4, s = 2 and n = 3, that is
    // 22 of 60 pixels, so x0 = b.x + 19; vertically, 5s = 10 in 3u = 12 gives y0 = b.y + 29.
    int x0 = b.x + (15 * u + s - 4 * s * n) / 2, y0 = b.y + 7 * u + (3 * u - 5 * s) / 2;
    for (int k = 0; k < n; k++) {
      auto g = shirtFont().find(chars[k]);
      // A character without a glyph is skipped, but it keeps its slot, so the other letters do not
      // move.
      if (g == shirtFont().end()) continue;
      for (int gy = 0; gy < 5; gy++)
        for (int gx = 0; gx < 3; gx++)
          if (g->second[gy][gx] == '#') {
            int px = x0 + 4 * s * k + gx * s, py = y0 + gy * s;
            bb.add(px, py, px + s, py + s, accent);
          }
    }
  }
  bb.flush(dc);
}
