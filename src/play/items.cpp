/*
 * Answers price, rarity, ownership, lock and hint questions for item ids of the form "slot:key".
 * The answers come from four sources: the item database from itemsDB, the world item table here,
 * the catalogue behind catItemByID, and the built-in lock rules that gate items by achievements or
 * coins. Each question checks these in its own fixed order, and the first source that knows the id
 * decides. The wardrobe lists combine built-in cloth and fur rows with world items, and
 * lookLocked, lockHint and wornIn use them to decide what may be worn and what the user is told
 * about the rest.
 */
#include "play/items.h"

#include <algorithm>
#include <unordered_map>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "itemart/db.h"
#include "kit/paint.h"
#include "play/achieve.h"
#include "play/funapi.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "play/rarity.h"

// =====================================================================================
// world items
// =====================================================================================

namespace {

// Slot and key come from itemSlotKey; an empty how makes the item owned by everyone in itemOwnedC,
// and n is the level, streak, door or pass stage the hint names.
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

// Built on the first call over the static table; emplace keeps the first row if an id appears
// twice.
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

// A linear search of the static rule table; the pointer stays valid for the program's life.
const lockRule* ruleOf(const std::string& id) {
  for (const lockRule& r : lockRules())
    if (r.id == id) return &r;
  return nullptr;
}

// Only coin items have a price: common 150, epic 900, legend 2000, and any other rarity, such as
// rare, 400.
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
  // Without a database no set is known.
  const itemart::DB* db = itemsDB();
  if (!db) return nullptr;
  if (const itemart::Set* s = db->SetOf(id)) return s;
  for (const itemart::Set& s : db->Sets)
    if (s.Bonus.ID == id) return &s;
  return nullptr;
}

}  // namespace

// A catalogue entry wins, even one priced 0. Then world items use worldPrice, and lock-rule items
// cost 900 for the four named ids and 400 otherwise; for example, "head:crown" gives 900. Unknown
// ids cost 0.
int64_t itemPrice(const std::string& id) {
  if (auto ci = catItemByID(id)) return ci->price;
  if (const wItem* w = worldItem(id)) return worldPrice(*w);
  if (ruleOf(id)) return id == "head:grad" || id == "head:crown" || id == "face:monocle" || id == "species:lion" ? 900 : 400;
  return 0;
}

// A level item is owned once the play state's numeric "level" reaches n: level 12 owns the
// level-10 balloon. Every other case falls back to signed ownership.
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

// Owned items get no hint; each how has its own text, and an unknown how reads as locked.
std::string worldLockHint(const wItem& w, const Config& c) {
  if (itemOwnedC(w, c)) return "";
  if (w.how == "pass") return L("Saison-Pass · Stufe") + std::string(" ") + num(w.n);
  if (w.how == "team") return L("Team-Ziel");
  if (w.how == "level") return L("Level") + std::string(" ") + num(w.n);
  if (w.how == "coins") return "🪙 " + num(worldPrice(w));
  if (w.how == "advent") return L("Advent 2026 · Tür") + std::string(" ") + num(w.n);
  if (w.how == "streak") return fillCounts(L("🔥 %d Tage"), {w.n});
  return L("gesperrt");
}

// Counts only set items the database knows and the user owns. The bonus counts as earned when
// every item is owned or the bonus item itself is, so an empty set has its bonus.
setProgress dbSetProgress(const itemart::Set& set, const Config& c) {
  const itemart::DB* db = itemsDB();
  setProgress p;
  p.total = int(set.Items.size());
  for (const std::string& id : set.Items)
    if (db && db->Item(id) && ownedSignedC(id, c)) p.owned++;
  p.bonus = p.owned == p.total || (db && db->Item(set.Bonus.ID) && ownedSignedC(set.Bonus.ID, c));
  return p;
}

// The first matching case gives the hint: secret hint, occasion text, known price, the database
// price for shop or daily items, the unlock kind, set bonus, source tag, and finally "gesperrt".
std::string dbLockHint(const itemart::Item* item, const Config& c) {
  if (!item || ownedSignedC(item->ID, c)) return "";
  bool en = uiEnglish.load();
  if (item->Secret && item->Hint) return "🔮 " + item->Hint->Get(en);
  if (item->Occ && !item->Occ->Get(en).empty()) return "✨ " + item->Occ->Get(en);
  // itemPrice is asked before the database's own price, so a catalogue, world or rule price wins.
  if (int64_t p = itemPrice(item->ID); p > 0) return "🪙 " + num(p);
  if (item->Price > 0 && (item->HasSrc("shop") || item->HasSrc("daily"))) return "🪙 " + num(item->Price);
  auto n = item->Unlock.find("n");
  auto kind = item->Unlock.find("kind");
  if (n != item->Unlock.end() && n->second.is_number() && kind != item->Unlock.end() && kind->second.is_string()) {
    // The count is read as a number and cut to an integer.
    int64_t v = int64_t(n->second.get<double>());
    const std::string& k = kind->second.get_ref<const std::string&>();
    if (k == "level") return L("Level") + std::string(" ") + num(v);
    if (k == "streak") return "🔥 " + num(v) + " " + L("Tage");
    if (k == "referrals") return "👋 " + num(v) + " " + L("geworbene Freunde");
  }
  // The set name is given only when the set is the item's single source.
  if (const itemart::Set* set = setOfBonus(item->ID); set && item->HasSrc("set") && item->Src.size() == 1)
    return L("Set-Bonus") + std::string(" „") + set->Name.Get(en) + "“";
  static const std::pair<const char*, const char*> sources[] = {
      {"pass", "Saison-Pass"},         {"level", "Level-Belohnung"},    {"trick", "Trick lernen"},
      {"wheel", "Glücksrad"},          {"chest", "Wochen-Truhe"},       {"event", "Goldener Glücksbringer"},
      {"streak", "Serien-Belohnung"},  {"advent", "Adventskalender"},   {"friend", "Freunde-Geschenk"},
      {"referral", "Freunde werben"},
  };
  // The item's sources are tried in their own order, and the first one with a known tag wins.
  for (const std::string& s : item->Src)
    for (const auto& [tag, text] : sources)
      if (s == tag) return L(text);
  return L("gesperrt");
}

// =====================================================================================
// the built-in wardrobe
// =====================================================================================

const std::vector<lockRule>& lockRules() {
  // Each row gives the id, the achievements needed, one achievement id, and the coins needed;
  // lookLockedLegacy uses the first non-zero field. The achievement ids must match ids in
  // achTable.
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

// A copy of the rule ids in table order.
std::vector<std::string> lockRuleIDs() {
  std::vector<std::string> out;
  for (const lockRule& r : lockRules()) out.push_back(r.id);
  return out;
}

std::string itemRarity(const std::string& id) { return itemRarity(id, *itemsDB()); }

// Lookup order: database (secret items report "secret"), world table, a catalogue entry with a
// rarity, then lock rules. The four named rule ids are epic; other rules are rare below 10
// achievements, so unicorn (8) is rare and fur:galaxy (10) epic, and rules without a count are
// rare. Unknown ids are common.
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

// Only "slot:key" ids whose legacy rule is met, sorted for stable output.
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

// Built once. Built-in rows come first, so a key that is both built-in and a world item resolves
// to the built-in row in clothName and wornIn.
const std::vector<cloth>& clothList() {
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
    // Head, fur and species world items stay out of this list.
    for (const wItem& w : worldItems)
      if (w.slot == "neck" || w.slot == "face" || w.slot == "back") l.push_back({w.key, w.name, w.slot});
    return l;
  }();
  return list;
}

const std::vector<furRow>& furList() {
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
    // Keeps the table order, with the world furs after the built-in ones.
    std::vector<furRow> l;
    for (const src& s : rows)
      l.push_back(furRow{s.key, s.name, 0, rgbOfRef(s.body), rgbOfRef(s.shade), rgbOfRef(s.high), rgbOfRef(s.cheek),
                         s.pattern, rgbOfRef(s.pat), rgbOfRef(s.eye)});
    return l;
  }();
  return list;
}

// An id without a rule is unlocked. Otherwise an achievement count wins over a single achievement,
// which wins over coins: fur:zebra stays locked while fewer than 5 coins are found, and a rule
// with all fields empty unlocks.
bool lookLockedLegacy(const std::string& slot, const std::string& key, const Config& c) {
  const lockRule* r = ruleOf(slot + ":" + key);
  if (!r) return false;
  if (r->minAch > 0) return achCount(c) < r->minAch;
  if (!r->ach.empty()) return !hasAch(r->ach, c);
  return r->coins > 0 && c.coins < r->coins;
}

// A database item is locked until signed-owned, and a world item by itemOwnedC. A rule item is
// unlocked by signed ownership, or else by its legacy rule; an id in no source is never locked.
bool lookLocked(const std::string& slot, const std::string& key, const Config& c) {
  std::string id = slot + ":" + key;
  if (itemsDB() && itemsDB()->Item(id)) return !ownedSignedC(id, c);
  if (const wItem* w = worldItem(id)) return !itemOwnedC(*w, c);
  if (ruleOf(id) && !ownedSignedC(id, c)) return lookLockedLegacy(slot, key, c);
  return false;
}

// For example, 8 needed with 3 unlocked reads "8 Erfolge sammeln (3/8)"; the first non-empty
// condition wins, and none gives "".
std::string legacyHint(int minAch, const std::string& ach, int coins, const Config& c) {
  if (minAch > 0) return fillCounts(L("%d Erfolge sammeln (%d/%d)"), {minAch, achCount(c), minAch});
  if (!ach.empty()) return fillName(L("Erfolg „%s“ holen"), L(achTitle(ach)));
  if (coins > 0) return fillCounts(L("%d Glücksmünzen finden (%d/%d)"), {coins, c.coins, coins});
  return "";
}

// Database and world hints are returned as they are (empty when owned). A rule hint appears only
// while the item is locked, with its price added when gameOn holds: head:crown gives the "busy"
// achievement's hint plus "· 🪙 900".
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

std::string clothName(const std::string& key) {
  // An empty key and "auto" show the automatic choice; "none" shows nothing worn.
  if (key.empty() || key == "auto") return "Automatisch";
  if (key == "none") return "Nichts";
  // Built-in names come first, then database items of the three cloth slots; an unknown key names
  // itself.
  for (const cloth& cl : clothList())
    if (cl.key == key) return cl.name;
  bool en = uiEnglish.load();
  for (const char* slot : {"neck", "face", "back"})
    if (const itemart::Item* it = dbItemKey(slot, key)) return it->Name.Get(en);
  return key;
}

std::string furName(const std::string& key) {
  if (key == "custom") return "Eigenes Fell";
  // Database furs win over the built-in list; an unknown key reads as the default orange.
  if (const itemart::Item* it = dbItemKey("fur", key)) return it->Name.Get(uiEnglish.load());
  for (const furRow& f : furList())
    if (f.key == key) return f.name;
  return "Orange";
}

std::string wornIn(const std::string& slot, const Config& c) {
  // Any slot other than "back" or "face" reads neckItem.
  const std::string& key = slot == "back" ? c.backItem : slot == "face" ? c.faceItem : c.neckItem;
  // A database item is worn only while unlocked, whatever slot the cloth list gives.
  if (dbItemKey(slot, key)) return lookLocked(slot, key, c) ? "" : key;
  for (const cloth& cl : clothList())
    if (cl.key == key) return cl.slot == slot && !lookLocked(slot, key, c) ? key : "";
  return "";
}

std::string headItem(const Config& c) {
  const std::string& k = c.headItem;
  // Empty, "auto", "none" and locked keys all mean no head item.
  if (k.empty() || k == "auto" || k == "none" || lookLocked("head", k, c)) return "";
  return k;
}
