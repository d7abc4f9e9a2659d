// The built-in catalogue as embedded in the program: its shape, its figures and its rules.
// Every failure names the figure or the items that are off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "art_check.h"
#include "itemart/catalog_data.h"
#include "itemart/bodies.h"
#include "itemart/db.h"
#include "itemart/fx.h"
#include "itemart/tpl_emote.h"
#include "itemart/tpl_room.h"
#include "itemart/tpl_wear.h"

using namespace itemart;

namespace {

// The embedded catalogue is parsed once. A parse error or a refused item adds a failure to the
// calling test. A failed parse returns an empty DB, so the tests go on and fail on their figures
// instead of reading through a null pointer.
const DB& cat() {
  static const auto r = Parse(CatalogDoc());
  if (!r.db) ADD_FAILURE() << "the embedded catalogue does not parse: " << r.err;
  for (const auto& why : r.refused) ADD_FAILURE() << "the embedded catalogue has an item out of bounds: " << why;
  static const DB empty;
  return r.db ? *r.db : empty;
}

// The same bytes are read with ordered_json, which keeps keys in the order they are written.
// DocumentKeysInOrder checks that order.
const nlohmann::ordered_json& raw() {
  static const auto j = nlohmann::ordered_json::parse(CatalogDoc());
  return j;
}

// Every template name the renderers know: the keys of the wearable, emote, room, title and body
// tables, and by name what is drawn in code and has no table to read (the growing plants, the aura,
// trail, frame and fur styles and the five code-drawn backs).
const std::set<std::string>& knownTemplates() {
  // The lambda builds the set once from three sources: names from the tables, body keys with
  // "body_" put in front, and each word of the drawn lists with its prefix. TemplatesResolve
  // expects 494 names in all.
  static const std::set<std::string> all = [] {
    std::set<std::string> s;
    for (const tplTable* t : {&hatTpls(), &neckTpls(), &faceTpls(), &backTpls()})
      for (const auto& [key, tpl] : *t) s.insert(key);
    for (const auto& [name, rows] : emoteTpls()) s.insert(name);
    for (const auto& [name, tpl] : roomTpls()) s.insert(name);
    for (const auto& [name, rows] : titleTpls()) s.insert(name);
    for (const auto& [key, rows] : bodyTpls()) s.insert("body_" + key);
    static const struct {
      const char* prefix;
      const char* names;
    } drawn[] = {
        {"back_", "cape cape_long cape_split shell jetpack"},
        {"room_",
          "plant_bamboo plant_bonsai plant_cactus plant_crystal plant_flower plant_flytrap plant_lavender plant_leafy "
          "plant_monstera plant_palm plant_rose plant_shroom plant_sunflower plant_tulip"},
        {"frame_",
          "simple double dots gold rainbow wood ice neon hearts stars vines flames pixel circuit meander runes hiero "
          "candy film brick bubbles lights waves scales sakura marble"},
        {"aura_", "glow orbit flame sparkle ring bolt hearts snow bubbles matrix petals fx halo runes crystals wisps"},
        {"trail_",
          "bolts bubbles candy coins confetti cookies crystals drops dust embers feathers flame ghosts hearts leaves "
          "moons notes paws pixels rainbow runes snow sparkle stars"},
        {"fur_",
          "belly checker circuit dots galaxy gradient hearts marble mask ombre pixel plaid rainbow scales socks solid "
          "split spots sprinkles stars stripes swirl tiger zigzag"},
    };
    for (const auto& d : drawn) {
      std::istringstream in(d.names);
      // Adjacent string literals join without a separator, so each broken literal ends in a space
      // to keep its last word apart from the next. Then >> splits the names on whitespace.
      for (std::string w; in >> w;) s.insert(d.prefix + w);
    }
    return s;
  }();
  return all;
}

// The 37 animation names. AnimationShapes requires every name an item uses to be one of these, and
// every one of these to be used.
const std::set<std::string> kAnims = {
    "bob", "flutter", "glow", "sparkle", "rainbow", "hologram", "pixelstorm", "crown_jewels", "liquid", "daynight",
    "color_cycle", "wings_flap", "cape_wind", "flame", "lightning", "orbit", "butterflies", "snow", "rain", "leaves",
    "petals", "starfield", "pulse_ring", "ghost_trail", "confetti_burst", "music_notes", "hearts_float", "bubbles",
    "shadow_clone", "portal", "aurora_borealis", "galaxy_swirl", "feathers", "jewel_beams", "light_rays",
    "heartbeat", "trail"};
// The 12 trick names. UnlockAndStages requires each of them to unlock at least one item.
const std::set<std::string> kTricks = {"backflip", "breakdance", "handstand", "heart", "hulahoop", "juggle",
                                       "magic",    "moonwalk",   "roll",      "ropeskip", "salto", "wave"};
// This is a vector and not a set because the catalogue's rarity list must match it in this order.
const std::vector<std::string> kRarities = {"common", "rare", "epic", "legend", "mythic", "unique", "secret"};
const std::set<std::string> kSlots = {"species", "fur", "aura", "trail", "back", "neck",
                                      "face",    "head", "emote", "frame", "title", "room"};

// The template prefix each slot draws with.
const std::map<std::string, std::string> kTplPrefix = {
    {"species", "body_"}, {"fur", "fur_"},     {"aura", "aura_"},   {"trail", "trail_"},
    {"back", "back_"},    {"neck", "neck_"},   {"face", "face_"},   {"head", "hat_"},
    {"emote", "emote_"},  {"frame", "frame_"}, {"title", "title_"}, {"room", "room_"}};

// True only for '#' followed by six lower-case hex digits: "#1a2b3c" passes, while "#1A2B3C" and
// "#abc" fail.
bool isHexColour(const std::string& s) {
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isdigit((unsigned char)c) || (c >= 'a' && c <= 'f'); });
}

// Collects offending item ids so one failure lists them all (at most a dozen shown).
struct Offenders {
  std::vector<std::string> ids;
  void add(const std::string& id) { ids.push_back(id); }
  // At most 12 ids are listed. With 15 offenders the text is the first 12, then ", ... (15 in
  // all)".
  std::string str() const {
    std::string s;
    for (size_t i = 0; i < ids.size() && i < 12; ++i) s += (i ? ", " : "") + ids[i];
    if (ids.size() > 12) s += ", ... (" + std::to_string(ids.size()) + " in all)";
    return s;
  }
};
// The check passes when no id was collected. Otherwise the message names the rule and lists the
// offenders.
#define EXPECT_NONE(off, rule) EXPECT_TRUE((off).ids.empty()) << (rule) << ": " << (off).str()

// Counts run over the parsed items, so an empty DB after a failed parse gives 0 for every figure.
int countIf(const std::function<bool(const Item&)>& f) {
  return (int)std::count_if(cat().Items.begin(), cat().Items.end(), f);
}

}  // namespace

TEST(Catalog, DocumentKeysInOrder) {
  std::vector<std::string> keys;
  for (auto it = raw().begin(); it != raw().end(); ++it) keys.push_back(it.key());
  // The top-level keys must be exactly these five, in this order, with nothing else.
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "rarities", "sets", "templates", "items"}));
  EXPECT_EQ(cat().Version, 2);
  EXPECT_EQ(cat().Rarities, kRarities);
  EXPECT_TRUE(cat().SecretKinds.empty());
  // Item keys in the order of the record; draw keys likewise.
  static const std::vector<std::string> itemOrder = {"id",     "slot",     "name",   "rarity", "src",
                                                     "set",    "anim",     "price",  "hint",   "how",
                                                     "occasion", "secret", "unlock", "stages", "new", "draw"};
  static const std::vector<std::string> drawOrder = {"tpl", "pal", "pat", "acc", "px", "map",
                                                     "ox",  "oy",  "mirror", "rows", "front"};
  Offenders off;
  for (const auto& j : raw()["items"]) {
    // Each key must appear later in the order list than the key before it. Keys may be left out,
    // but not repeated, swapped or unknown. For id, name, slot: id is found at 0 and name at 2,
    // then slot is searched for from 3 on and not found, so the item fails.
    auto inOrder = [](const nlohmann::ordered_json& o, const std::vector<std::string>& order) {
      size_t at = 0;
      for (auto it = o.begin(); it != o.end(); ++it) {
        auto f = std::find(order.begin() + at, order.end(), it.key());
        if (f == order.end()) return false;
        at = f - order.begin() + 1;
      }
      return true;
    };
    // The item's own keys and its draw keys are each checked against their own order list.
    if (!inOrder(j, itemOrder) || !inOrder(j["draw"], drawOrder)) off.add(j["id"].get<std::string>());
  }
  EXPECT_NONE(off, "keys out of order or unknown");
}

// These are fixed counts over the whole catalogue, and several must agree with each other.
TEST(Catalog, Figures) {
  auto slot = [](const char* s) { return [s](const Item& i) { return i.Slot == s; }; };
  auto rarity = [](const char* r) { return [r](const Item& i) { return i.Rarity == r; }; };
  auto src = [](const char* t) { return [t](const Item& i) { return i.HasSrc(t); }; };
  auto anim = [](const char* a) { return [a](const Item& i) { return i.Anim.Has(a); }; };
  auto unlock = [](const char* k) {
    // An item without a "kind" key counts for no kind; at is only reached after count has found
    // the key.
    return [k](const Item& i) { return i.Unlock.count("kind") && i.Unlock.at("kind") == k; };
  };
  // The slot counts and the rarity counts each add up to 1428. The secret rarity, the secret
  // source, the secret flag and the hints are all 81. Unique items and occasions are both 27. The
  // unlock kinds, 25 + 16 + 3 + 17, make the 61 unlocks, and the level and streak sources match
  // their unlock kinds. The 61 trail animations all sit on trail items, so 2 of the 63 trail items
  // have none.
  static const struct {
    std::string figure;
    std::function<bool(const Item&)> counts;
    int want;
  } cases[] = {
      {"all items", [](const Item&) { return true; }, 1428},
      {"slot species", slot("species"), 105}, {"slot fur", slot("fur"), 138},    {"slot aura", slot("aura"), 75},
      {"slot trail", slot("trail"), 63},      {"slot back", slot("back"), 156},  {"slot neck", slot("neck"), 115},
      {"slot face", slot("face"), 96},        {"slot head", slot("head"), 226},  {"slot emote", slot("emote"), 85},
      {"slot frame", slot("frame"), 47},      {"slot title", slot("title"), 86}, {"slot room", slot("room"), 236},
      {"rarity common", rarity("common"), 242}, {"rarity rare", rarity("rare"), 446},
      {"rarity epic", rarity("epic"), 350},     {"rarity legend", rarity("legend"), 212},
      {"rarity mythic", rarity("mythic"), 70},  {"rarity unique", rarity("unique"), 27},
      {"rarity secret", rarity("secret"), 81},
      {"priced", [](const Item& i) { return i.Price != 0; }, 773},
      {"src shop", src("shop"), 765},     {"src set", src("set"), 319},       {"src daily", src("daily"), 143},
      {"src event", src("event"), 96},    {"src chest", src("chest"), 82},    {"src secret", src("secret"), 81},
      {"src wheel", src("wheel"), 60},    {"src pass", src("pass"), 56},      {"src advent", src("advent"), 43},
      {"src level", src("level"), 25},    {"src friend", src("friend"), 24},  {"src trick", src("trick"), 17},
      {"src streak", src("streak"), 16},  {"src starter", src("starter"), 10}, {"src referral", src("referral"), 8},
      {"secret items", [](const Item& i) { return i.Secret; }, 81},
      {"hints", [](const Item& i) { return i.Hint.has_value(); }, 81},
      {"occasions", [](const Item& i) { return i.Occ.has_value(); }, 27},
      {"anim sparkle", anim("sparkle"), 267}, {"anim glow", anim("glow"), 190},
      {"anim bob", anim("bob"), 101},         {"anim crown_jewels", anim("crown_jewels"), 73},
      {"trail items with trail", [](const Item& i) { return i.Slot == "trail" && i.Anim.Has("trail"); }, 61},
      {"anim trail anywhere", anim("trail"), 61},
      {"no anim", [](const Item& i) { return i.Anim.empty(); }, 464},
      {"unlock", [](const Item& i) { return !i.Unlock.empty(); }, 61},
      {"unlock level", unlock("level"), 25},  {"unlock streak", unlock("streak"), 16},
      {"unlock referrals", unlock("referrals"), 3}, {"unlock trick", unlock("trick"), 17},
      {"plants with 4 stages", [](const Item& i) { return i.Stages == 4; }, 22},
      {"stages anywhere", [](const Item& i) { return i.Stages != 0; }, 22},
  };
  // The figure name in the message tells which count is off.
  for (const auto& c : cases) EXPECT_EQ(countIf(c.counts), c.want) << "figure: " << c.figure;
  // The 63 sets are counted from the parsed DB, not from the items.
  EXPECT_EQ(cat().Sets.size(), 63u) << "figure: sets";
}

TEST(Catalog, AnimationShapes) {
  // As written: one name as a string, two or three in an array, or none at all.
  int single = 0, lists = 0, none = 0;
  Offenders off;
  for (const auto& j : raw()["items"]) {
    // A missing key and an empty string both count as no animation.
    if (!j.contains("anim")) {
      ++none;
    } else if (j["anim"].is_string()) {
      j["anim"].get<std::string>().empty() ? ++none : ++single;
    } else {
      // Any value of "anim" that is not a string is counted as a list and must hold two or three
      // names.
      ++lists;
      if (j["anim"].size() < 2 || j["anim"].size() > 3) off.add(j["id"].get<std::string>());
    }
  }
  // 763 + 201 + 464 = 1428, the whole catalogue. The 464 also matches the "no anim" figure taken
  // from the parsed items.
  EXPECT_EQ(single, 763) << "figure: one animation name";
  EXPECT_EQ(lists, 201) << "figure: animation lists";
  EXPECT_EQ(none, 464) << "figure: no animation";
  EXPECT_NONE(off, "lists of two or three names");

  std::set<std::string> used;
  Offenders unknown, twice;
  for (const auto& i : cat().Items) {
    // mine holds the names this item has shown so far. A failed insert means the name is already
    // in its list.
    std::set<std::string> mine;
    for (const auto& n : i.Anim.names) {
      used.insert(n);
      if (!kAnims.count(n)) unknown.add(i.ID + " (" + n + ")");
      if (!mine.insert(n).second) twice.add(i.ID);
    }
  }
  EXPECT_NONE(unknown, "animation names outside the vocabulary");
  EXPECT_NONE(twice, "a name twice in one list");
  // This is equality, not inclusion, so a name dropped from every item fails just as an unknown
  // one does.
  EXPECT_EQ(used, kAnims) << "every one of the 37 animation names is in use";
  // The magic circle aura draws nothing that moves by itself: its items bring effects.
  Offenders still;
  // Items drawn with the aura_fx template must report an effect through HasFX.
  for (const auto* i : cat().BySlot("aura"))
    if (i->Draw.Tpl == "aura_fx" && !i->HasFX()) still.add(i->ID);
  EXPECT_NONE(still, "aura_fx without an effect");
}

TEST(Catalog, IdentityAndNames) {
  Offenders badID, dupID, badName, dupName, filler, reserved;
  std::set<std::string> ids;
  std::set<std::string> de, en;
  for (const auto& i : cat().Items) {
    // The id must be the slot, a colon and a key of lower-case letters, digits and '_'. Without a
    // colon keyOK is already false, so the npos passed to substr cannot turn a bad id into a pass.
    auto colon = i.ID.find(':');
    bool keyOK = colon != std::string::npos && !i.Key.empty() &&
                 std::all_of(i.Key.begin(), i.Key.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                 });
    // The part before the colon must equal Slot, and Slot must be one of the twelve known slots.
    if (!keyOK || i.ID.substr(0, colon) != i.Slot || !kSlots.count(i.Slot)) badID.add(i.ID);
    // Duplicate names are caught in each language separately, so a German clash alone is enough to
    // fail.
    if (!ids.insert(i.ID).second) dupID.add(i.ID);
    if (i.Name.De.empty() || i.Name.En.empty()) badName.add(i.ID);
    // Across the whole catalogue: a species and a room plant of one name would read as one thing.
    if (!de.insert(i.Name.De).second || !en.insert(i.Name.En).second) dupName.add(i.ID);
    // No numbered filler such as "Hut 17".
    for (const auto* n : {&i.Name.De, &i.Name.En}) {
      // A name counts as filler only if its last word is all digits, as in "Hut 17". The test sp +
      // 1 < size skips a name that ends in a space, where all_of over an empty range would be
      // true.
      auto sp = n->rfind(' ');
      if (sp != std::string::npos && sp + 1 < n->size() &&
          std::all_of(n->begin() + sp + 1, n->end(), [](char c) { return std::isdigit((unsigned char)c); }))
        filler.add(i.ID);
    }
  }
  EXPECT_NONE(badID, "id is slot, colon and a lower-case key");
  EXPECT_NONE(dupID, "ids are unique");
  EXPECT_NONE(badName, "German and English names");
  EXPECT_NONE(dupName, "names are unique in the catalogue, in German and in English");
  EXPECT_NONE(filler, "numbered names");

  // Ids owned by the code-drawn world items, the older lock rules and the built-in species: the
  // catalogue must not shadow them, or their names, prices and lock rules would change.
  static const char* theirs[] = {
      "head:astronaut", "head:flowercrown", "neck:goldchain", "face:pixelshades", "face:mask3d", "back:guitar",
      "back:wings_bat", "back:surfboard", "fur:neon", "fur:camo", "fur:holo", "species:phoenix", "species:mech",
      "species:emperor", "species:arcticfox", "species:snowowl", "species:griffin", "species:polarbear",
      "species:yeti", "head:topper", "head:santahat", "fur:custom", "head:crown", "head:grad", "face:monocle",
      "species:lion", "species:dragon", "species:unicorn", "species:shark", "species:whale", "species:axolotl",
      "species:bee", "fur:sparkle", "fur:galaxy", "fur:rainbow", "fur:gold", "neck:lei", "neck:bowtie",
      "neck:medal", "neck:pearls", "back:jetpack", "back:angel", "head:halo", "head:wizard", "head:witch",
      "head:propeller", "species:cat", "species:classic", "species:pemmi", "species:ghost", "species:robot"};
  // Item returns null for an absent id, so any hit means the catalogue defines an id that another
  // table holds.
  for (const char* id : theirs)
    if (cat().Item(id)) reserved.add(id);
  // The second check keeps the two ids used as examples present in the catalogue.
  EXPECT_NONE(reserved, "ids of other item tables");
  // The examples of an item id name a pirate hat and its coin trail.
  for (const char* id : {"head:pirate_tricorn", "trail:pirate_coins"}) EXPECT_TRUE(cat().Item(id)) << id;
}

TEST(Catalog, RaritiesPricesAndSources) {
  static const std::map<std::string, int64_t> price = {{"common", 200}, {"rare", 400}, {"epic", 1000},
                                                       {"legend", 2000}};
  static const std::set<std::string> tags = {"shop",   "set",  "daily", "event",  "chest",  "secret", "wheel",
                                             "pass",   "advent", "level", "friend", "trick", "streak", "starter",
                                             "referral"};
  Offenders rar, wrongPrice, shopUnpriced, srcBad, secretBad, uniqueBad;
  for (const auto& i : cat().Items) {
    if (std::find(kRarities.begin(), kRarities.end(), i.Rarity) == kRarities.end()) rar.add(i.ID);
    // Price 0 means unpriced and is allowed at any rarity. A nonzero price must equal the map
    // entry, so a priced mythic, unique or secret item, which has no entry, fails.
    auto p = price.find(i.Rarity);
    if (i.Price != 0 && (p == price.end() || p->second != i.Price)) wrongPrice.add(i.ID);
    if (i.HasSrc("shop") && i.Price == 0) shopUnpriced.add(i.ID);
    // A duplicate tag makes the set smaller than the list: {"shop","shop"} gives a set of one and
    // fails.
    std::set<std::string> mine(i.Src.begin(), i.Src.end());
    if (i.Src.empty() || i.Src.size() > 2 || mine.size() != i.Src.size() ||
        std::any_of(i.Src.begin(), i.Src.end(), [](const std::string& t) { return !tags.count(t); }))
      srcBad.add(i.ID);
    bool secret = i.Rarity == "secret";
    // Four facts must agree: rarity secret, the Secret flag, a source list of exactly "secret",
    // and a hint. A hint also needs both languages.
    if (secret != i.Secret || secret != (i.Src == std::vector<std::string>{"secret"}) || secret != i.Hint.has_value() ||
        (i.Hint && (i.Hint->De.empty() || i.Hint->En.empty())))
      secretBad.add(i.ID);
    // Rarity unique and an occasion must go together, and the occasion needs both languages.
    if ((i.Rarity == "unique") != i.Occ.has_value() || (i.Occ && (i.Occ->De.empty() || i.Occ->En.empty())))
      uniqueBad.add(i.ID);
  }
  EXPECT_NONE(rar, "rarity outside the list");
  EXPECT_NONE(wrongPrice, "price by rarity (200/400/1000/2000; none for mythic, unique, secret)");
  EXPECT_NONE(shopUnpriced, "shop items carry a price");
  EXPECT_NONE(srcBad, "one or two known source tags");
  EXPECT_NONE(secretBad, "secret items: rarity secret, source secret, a hint");
  EXPECT_NONE(uniqueBad, "unique items and occasions go together");
}

TEST(Catalog, Sets) {
  // memberOf maps each member id to the first set that lists it.
  std::map<std::string, std::string> memberOf;
  Offenders shape, missing, twice, noField, bonus;
  for (const auto& s : cat().Sets) {
    std::set<std::string> slots;
    if (s.Name.De.empty() || s.Name.En.empty() || s.Items.size() != 4) shape.add(s.ID);
    for (const auto& id : s.Items) {
      const Item* i = cat().Item(id);
      if (!i) {
        missing.add(s.ID + " -> " + id);
        continue;
      }
      slots.insert(i->Slot);
      // emplace fails when an earlier set has already claimed the id.
      if (!memberOf.emplace(id, s.ID).second) twice.add(id);
      if (i->Set != s.ID || !i->HasSrc("set")) noField.add(id);
    }
    // The four slots must all differ, so a set with two members of one slot fails even if it has
    // four items.
    if (slots.size() != 4) shape.add(s.ID + " (slots)");
    const Item* b = cat().Item(s.Bonus.ID);
    // The bonus must be its own aura, trail or emote item, with "set" as its only source and no
    // set field. It must not be a member of any set seen so far, and its names must match the
    // set's bonus names.
    if (!b || (b->Slot != "aura" && b->Slot != "trail" && b->Slot != "emote") ||
        b->Src != std::vector<std::string>{"set"} || !b->Set.empty() || memberOf.count(b->ID) ||
        b->Name.De != s.Bonus.Name.De || b->Name.En != s.Bonus.Name.En)
      bonus.add(s.ID);
  }
  // This is the reverse check: an item that names a set must be listed by that set. operator[]
  // gives "" for an item no set lists, which never equals a non-empty set field.
  for (const auto& i : cat().Items)
    if (!i.Set.empty() && memberOf[i.ID] != i.Set) noField.add(i.ID);
  EXPECT_NONE(shape, "four items of four slots, with names");
  EXPECT_NONE(missing, "set members exist");
  EXPECT_NONE(twice, "no item in two sets");
  EXPECT_NONE(noField, "members carry their set and the source set");
  EXPECT_NONE(bonus, "bonus: an aura, trail or emote of the bonus name, source set only, in no set");
}

TEST(Catalog, TemplatesResolve) {
  const auto& known = knownTemplates();
  // ASSERT stops here if the count of known names is wrong, since every figure below depends on
  // it.
  ASSERT_EQ(known.size(), 494u);
  EXPECT_EQ(std::set<std::string>(cat().Templates.begin(), cat().Templates.end()), known)
      << "the templates list names every template the renderers know";
  // The list must also be sorted, not only hold the right names.
  EXPECT_TRUE(std::is_sorted(cat().Templates.begin(), cat().Templates.end()));
  // The twelve prefix counts add up to the 494 known names.
  static const struct {
    const char* prefix;
    int n;
  } byPrefix[] = {{"room_", 109}, {"hat_", 65},  {"body_", 64},  {"emote_", 62}, {"back_", 43}, {"face_", 27},
                  {"neck_", 27},  {"frame_", 26}, {"fur_", 24},  {"trail_", 24}, {"aura_", 16}, {"title_", 7}};
  for (const auto& p : byPrefix)
    EXPECT_EQ(std::count_if(cat().Templates.begin(), cat().Templates.end(),
                            [&](const std::string& t) { return t.rfind(p.prefix, 0) == 0; }),
              p.n)
        << "templates " << p.prefix;

  std::set<std::string> used;
  Offenders unresolved, noTpl, rows;
  for (const auto& i : cat().Items) {
    const auto& t = i.Draw.Tpl;
    // Only species may leave the template empty, drawing from rows of their own instead.
    if (t.empty()) {
      // Only species may draw from body rows of their own instead.
      if (i.Slot != "species") noTpl.add(i.ID);
    } else {
      used.insert(t);
      // The template must be known and must start with its slot's prefix, which for head is
      // "hat_". So a head item using a neck template fails.
      if (!known.count(t) || t.rfind(kTplPrefix.at(i.Slot), 0) != 0) unresolved.add(i.ID + " (" + t + ")");
    }
    if (!i.Draw.Rows.empty()) {
      // Own rows are allowed on species only, as 12 rows of 15 body letters.
      bool ok = i.Slot == "species" && i.Draw.Rows.size() == 12;
      for (const auto& r : i.Draw.Rows)
        ok = ok && r.size() == 15 && r.find_first_not_of(".#Dwpkory") == std::string::npos;
      // This is reached only while ok holds, that is with 12 rows, so Rows[6] exists. Any 'p' in
      // row 6 passes, which is looser than the body table's check of both sides.
      ok = ok && i.Draw.Rows[6].find('p') != std::string::npos;  // cheeks on row 6
      if (!ok) rows.add(i.ID);
    } else if (t.empty()) {
      // A species with neither a template nor rows has nothing to draw.
      rows.add(i.ID);
    }
    // Fur rows must cover the whole body of 12 rows by 15 cells.
    if (i.Slot == "fur" && !i.Draw.Px.empty()) {
      bool ok = i.Draw.Px.size() == 12;
      for (const auto& r : i.Draw.Px) ok = ok && r.size() == 15;
      if (!ok) rows.add(i.ID);
    }
  }
  EXPECT_NONE(unresolved, "template of the item's own slot");
  EXPECT_NONE(noTpl, "items without a template");
  EXPECT_NONE(rows, "own body rows: 12 rows of 15 body letters, cheeks on row 6");
  // The 494 known names minus the 489 in use leave 5, and each of those must be a body template.
  EXPECT_EQ(used.size(), 489u) << "templates in use";
  std::vector<std::string> unused;
  std::set_difference(known.begin(), known.end(), used.begin(), used.end(), std::back_inserter(unused));
  EXPECT_EQ(unused.size(), 5u);
  for (const auto& u : unused) EXPECT_EQ(u.rfind("body_", 0), 0u) << "unused template " << u;
}

TEST(Catalog, DrawKeys) {
  static const std::set<std::string> worn = {"dots", "stars", "checker", "stripes", "hstripes", "gradient"};
  static const std::set<std::string> fur = {"belly", "circuit", "dots", "galaxy", "gradient", "marble", "mask",
                                            "none",  "ombre",   "scales", "spots", "stars", "stripes", "swirl"};
  static const std::set<std::string> accSlots = {"head", "face", "back", "neck", "room"};
  std::set<std::string> wornUsed, furUsed, accUsed;
  Offenders pal, pat, acc, weather;
  int weatherWindows = 0;
  for (const auto& i : cat().Items) {
    // A palette holds up to four colours, each written as lower-case #rrggbb.
    if (i.Draw.Pal.size() > 4 || !std::all_of(i.Draw.Pal.begin(), i.Draw.Pal.end(), isHexColour)) pal.add(i.ID);
    // Map keys must be single letters mapped to colours of the same form.
    for (const auto& [k, v] : i.Draw.Map)
      if (k.size() != 1 || !isHexColour(v)) pal.add(i.ID + " (map)");
    const auto& p = i.Draw.Pat;
    if (!p.empty()) {
      // The one pat field means three things by slot: a fur pattern on species, weather for rain
      // and snow, and otherwise a pattern worn on an accessory slot.
      if (i.Slot == "species") {
        furUsed.insert(p);
        if (!fur.count(p)) pat.add(i.ID);
      } else if (p == "rain" || p == "snow") {
        ++weatherWindows;
        // Weather is allowed only on room items whose template starts with "room_window".
        if (i.Slot != "room" || i.Draw.Tpl.rfind("room_window", 0) != 0) weather.add(i.ID);
      } else {
        wornUsed.insert(p);
        if (!worn.count(p) || !accSlots.count(i.Slot)) pat.add(i.ID);
      }
    }
    if (!i.Draw.Acc.empty()) {
      accUsed.insert(i.Draw.Acc);
      if (!accTpls().count(i.Draw.Acc) || !accSlots.count(i.Slot)) acc.add(i.ID);
    }
  }
  EXPECT_NONE(pal, "palettes of 0 to 4 lower-case #rrggbb");
  EXPECT_NONE(pat, "pattern names by slot");
  EXPECT_NONE(acc, "accessory icons on head, face, back, neck and room items");
  EXPECT_NONE(weather, "rain and snow only behind room windows");
  EXPECT_EQ(weatherWindows, 2) << "figure: window items with weather";
  // Equality makes every allowed pattern appear on at least one item.
  EXPECT_EQ(wornUsed, worn) << "item patterns in use";
  EXPECT_EQ(furUsed, fur) << "fur patterns of species in use";
  // Exactly 24 names are used; the next check keeps four known names among the unused ones.
  EXPECT_EQ(accUsed.size(), 24u) << "accessory names in use";
  EXPECT_FALSE(accUsed.count("coin") || accUsed.count("cherry") || accUsed.count("pumpkin") || accUsed.count("shell"));
}

// Each draw key may appear only in its listed slots, and each listed slot must have at least one
// item that uses it.
TEST(Catalog, EveryDrawKeyIsUsedWhereItBelongs) {
  // Own rows, offsets and mirroring: the slots that may use each, and at least one real item of
  // every such slot that does, so no drawing path is left to test data alone.
  const struct {
    const char* key;
    std::function<bool(const Item&)> uses;
    std::set<std::string> slots;
  } keys[] = {
      {"px", [](const Item& i) { return !i.Draw.Px.empty(); }, {"head", "face", "back", "neck", "fur", "emote", "room"}},
      {"ox", [](const Item& i) { return i.Draw.Ox.has_value(); }, {"head", "face", "back", "neck"}},
      {"oy", [](const Item& i) { return i.Draw.Oy.has_value(); }, {"head", "face", "back", "neck"}},
      {"mirror", [](const Item& i) { return i.Draw.Mirror; }, {"back"}},
      {"map", [](const Item& i) { return !i.Draw.Map.empty(); }, {"head", "face", "back", "neck", "fur", "room"}},
  };
  for (const auto& k : keys) {
    std::set<std::string> used;
    Offenders elsewhere;
    for (const auto& i : cat().Items)
      if (k.uses(i)) {
        used.insert(i.Slot);
        if (!k.slots.count(i.Slot)) elsewhere.add(i.ID);
      }
    // Equality with the allowed slots means every allowed slot has at least one real item using
    // the key.
    EXPECT_EQ(used, k.slots) << "slots using \"" << k.key << "\"";
    EXPECT_NONE(elsewhere, std::string("\"") + k.key + "\" outside its slots");
  }
  // Offsets and mirroring only move own rows.
  Offenders loose;
  // Ox and Oy are optionals, so an offset that is present but set to 0 still needs own rows.
  for (const auto& i : cat().Items)
    if ((i.Draw.Ox || i.Draw.Oy || i.Draw.Mirror) && i.Draw.Px.empty()) loose.add(i.ID);
  EXPECT_NONE(loose, "offsets or mirroring without own rows");

  // A neck piece drawn from own rows sits below the mouth like the templates do.
  Offenders mouth;
  // Own rows are placed with their top-left cell at (Ox, Oy), which default to (0, 8). With those
  // defaults, row 0 column 7 lands on the mouth cell (7, 8), so a neck drawing that starts there
  // is flagged.
  for (const Item* i : cat().BySlot("neck"))
    if (!i->Draw.Px.empty() &&
        !artcheck::mouthCovered(i->Draw.Px, int(i->Draw.Ox.value_or(0)), int(i->Draw.Oy.value_or(8))).empty())
      mouth.add(i->ID);
  EXPECT_NONE(mouth, "neck rows over the mouth");
}

TEST(Catalog, UnlockAndStages) {
  std::map<std::string, std::vector<int64_t>> byKind;
  std::set<std::string> tricks;
  Offenders shape, stages;
  for (const auto& i : cat().Items) {
    if (!i.Unlock.empty()) {
      const auto& u = i.Unlock;
      // A kind that is missing or not a string becomes "", which has no tag and fails.
      std::string kind = u.count("kind") && u.at("kind").is_string() ? u.at("kind").get<std::string>() : "";
      // The source tag of each kind: the player is told how to earn it.
      static const std::map<std::string, std::string> tag = {
          {"level", "level"}, {"streak", "streak"}, {"referrals", "referral"}, {"trick", "trick"}};
      // The rule needs exactly two keys, the kind and its value, and the item must carry the
      // kind's source tag. "referrals" maps to the tag "referral".
      bool ok = u.size() == 2 && tag.count(kind) && i.HasSrc(tag.at(kind));
      if (ok && kind == "trick") {
        // A trick rule names one of the 12 tricks as a string.
        ok = u.count("trick") && u.at("trick").is_string() && kTricks.count(u.at("trick").get<std::string>());
        if (ok) tricks.insert(u.at("trick").get<std::string>());
      } else if (ok) {
        // The other kinds need an integer "n", which is collected per kind for the range checks
        // below.
        ok = u.count("n") && u.at("n").is_number_integer();
        if (ok) byKind[kind].push_back(u.at("n").get<int64_t>());
      }
      if (!ok) shape.add(i.ID);
    } else if (i.HasSrc("level") || i.HasSrc("streak") || i.HasSrc("trick")) {
      // An item with a level, streak or trick source must have an unlock rule.
      shape.add(i.ID + " (no rule)");
    }
    bool plant = i.Slot == "room" && i.Draw.Tpl.rfind("room_plant_", 0) == 0;
    // A room item drawn with a "room_plant_" template must have Stages 4; every other item must
    // have 0.
    if (plant != (i.Stages == 4) || (!plant && i.Stages != 0)) stages.add(i.ID);
  }
  EXPECT_NONE(shape, "unlock rules: a kind and one value, with the matching source");
  EXPECT_NONE(stages, "plants and only plants grow in 4 stages");
  EXPECT_EQ(tricks, kTricks) << "every trick unlocks something";
  // For each kind, the lowest and highest n must equal these bounds.
  static const struct {
    const char* kind;
    int64_t lo, hi;
  } ranges[] = {{"level", 2, 75}, {"streak", 3, 200}, {"referrals", 1, 10}};
  for (const auto& r : ranges) {
    const auto& v = byKind[r.kind];
    // ASSERT keeps min_element and max_element from dereferencing the end of an empty list.
    ASSERT_FALSE(v.empty()) << r.kind;
    EXPECT_EQ(*std::min_element(v.begin(), v.end()), r.lo) << r.kind;
    EXPECT_EQ(*std::max_element(v.begin(), v.end()), r.hi) << r.kind;
  }
  auto refs = byKind["referrals"];
  std::sort(refs.begin(), refs.end());
  // There are exactly three referral rules, at 1, 3 and 10, which matches the figure of 3.
  EXPECT_EQ(refs, (std::vector<int64_t>{1, 3, 10}));
}

TEST(Catalog, DamagedBytesFailWholeAndTheFallbackIsEmpty) {
  const std::string doc(CatalogDoc());
  // Only the first match is replaced, in a copy. If the text is not found, the test records a
  // failure and returns the document unchanged.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string d = doc;
    auto at = d.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? d : d.replace(at, from.size(), to);
  };
  // "last brace lost" cuts the text just before the final '}' that rfind finds.
  static const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in half", doc.substr(0, doc.size() / 2)},
      {"last brace lost", doc.substr(0, doc.rfind('}'))},
      {"a price as text", replaced("\"price\":200,", "\"price\":\"200\",")},
      {"a stray comma", replaced("\"items\":[", "\"items\":[,")},
  };
  for (const auto& c : cases) {
    auto r = Parse(c.bytes);
    // Each kind of damage must fail the whole parse with an error message and never yield a
    // partial catalogue.
    EXPECT_FALSE(r.db) << c.name;
    EXPECT_FALSE(r.err.empty()) << c.name;
  }
  // What the loader falls back to: a catalogue in which every lookup finds nothing.
  auto empty = Parse(R"({"items":[]})");
  // A document with only an empty item list parses.
  ASSERT_TRUE(empty.db) << empty.err;
  EXPECT_TRUE(empty.db->Items.empty());
  // In that empty catalogue a lookup by id gives null and a lookup by slot gives an empty list.
  EXPECT_EQ(empty.db->Item("head:pirate_tricorn"), nullptr);
  EXPECT_TRUE(empty.db->BySlot("head").empty());
}
