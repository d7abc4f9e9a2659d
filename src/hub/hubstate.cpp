/*
 * Turns the hub's parts of the stored play state and catalogue JSON into typed records and back.
 * Reading goes through member, which hands back a shared null for a missing key or a non-object
 * parent, so every section of a partial or malformed document reads as defaults. objects and texts
 * build lists and drop elements of the wrong type. Writing builds arrays with list and uses put to
 * drop keys whose record is empty. Only hub keys are touched, so the service's other top-level
 * keys survive a read-modify-write.
 */
#include "hub/hubstate.h"

#include "base/config.h"
#include "base/jsonin.h"
#include "play/play.h"

using nlohmann::json;

namespace {

// A member of o when it is an object, else null (which every typed read takes as absent).
const json& member(const json& o, const char* key) {
  // The function-local static lets it return a reference in every case; callers get a null that
  // lives for the whole program, never a dangling temporary.
  static const json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}
// A pointer is given only when the member is itself an object, so callers can keep an optional
// absent; a "nextReward" that is a number or a string leaves nextReward unset.
const json* objectAt(const json& o, const char* key) {
  const json& v = member(o, key);
  return v.is_object() ? &v : nullptr;
}

// The objects of the list under key, each read by one; other elements are skipped.
template <class T, class F>
std::vector<T> objects(const json& o, const char* key, F one) {
  // A missing key or a non-array value gives an empty list. For example, {"goals": [{"id":"a"}, 3,
  // "x"]} yields one goal, and that goal's missing fields read as zero.
  std::vector<T> out;
  const json& v = member(o, key);
  if (!v.is_array()) return out;
  for (const json& e : v)
    if (e.is_object()) out.push_back(one(e));
  return out;
}
// Keeps only string elements, in order: ["a", 1, null, "b"] gives {"a", "b"}.
std::vector<std::string> texts(const json& o, const char* key) {
  std::vector<std::string> out;
  const json& v = member(o, key);
  if (!v.is_array()) return out;
  for (const json& e : v)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}
// Used for pct, which can be fractional, so it reads as double rather than through jsonInt; any
// non-number gives 0.
double number(const json& o, const char* key) {
  const json& v = member(o, key);
  return v.is_number() ? v.get<double>() : 0;
}

// Maps each record through one, keeping its order. An empty vector gives [] rather than null, so
// the key is still written unless put removes it.
template <class T, class F>
json list(const std::vector<T>& v, F one) {
  json out = json::array();
  for (const T& e : v) out.push_back(one(e));
  return out;
}
// Sets key, or removes it when it is to be left out.
void put(json& o, const char* key, json v, bool leaveOut) {
  // Erasing a key the object does not have is a no-op in nlohmann::json, so leaving out an already
  // absent key is harmless.
  if (leaveOut)
    o.erase(key);
  else
    o[key] = std::move(v);
}
// Raw values kept as sent; null, {} and [] count as empty.
bool emptyRaw(const json& v) { return v.is_null() || ((v.is_object() || v.is_array()) && v.empty()); }

// Shared by the state's "daily.items" and the catalogue's top-level "daily" array. writeDaily
// emits the same four keys, so a daily offer reads back unchanged.
hubDaily readDaily(const json& e) {
  return {jsonText(e, "id"), jsonInt(e, "price"), jsonInt(e, "was"), jsonBool(e, "owned")};
}
json writeDaily(const hubDaily& d) { return {{"id", d.id}, {"price", d.price}, {"was", d.was}, {"owned", d.owned}}; }

}  // namespace

// Each section is read independently from member(st, ...), so one missing or mistyped section
// never affects the others.
hubStateExtra readHubState(const json& st) {
  hubStateExtra h;
  const json& wheel = member(st, "wheel");
  h.wheel = {jsonBool(wheel, "ready"), jsonInt(wheel, "spinsLeft"), jsonInt(wheel, "jokers")};

  const json& week = member(st, "week");
  h.week.id = jsonText(week, "id");
  h.week.goals = objects<hubWeekGoal>(week, "goals", [](const json& e) {
    return hubWeekGoal{jsonText(e, "id"), jsonText(e, "text"), jsonInt(e, "goal"), jsonInt(e, "have"),
                       jsonBool(e, "done")};
  });
  h.week.chestReady = jsonBool(week, "chestReady");
  h.week.opened = jsonBool(week, "opened");
  h.week.on = jsonBool(week, "on");

  const json& room = member(st, "room");
  h.room.layout = objects<hubRoomEntry>(room, "layout", [](const json& e) {
    return hubRoomEntry{jsonText(e, "id"), jsonInt(e, "x"), jsonInt(e, "y"), jsonBool(e, "flip")};
  });
  h.room.wall = jsonText(room, "wall");
  h.room.floor = jsonText(room, "floor");
  h.room.plants = objects<hubPlant>(room, "plants", [](const json& e) {
    return hubPlant{jsonText(e, "id"), jsonInt(e, "stage"), jsonInt(e, "stages"), jsonBool(e, "wateredToday")};
  });

  h.tricks = objects<hubTrick>(st, "tricks", [](const json& e) {
    return hubTrick{jsonText(e, "id"),     jsonText(e, "name"),      jsonInt(e, "days"),
                    jsonInt(e, "need"),    jsonBool(e, "learned"),   jsonBool(e, "trainedToday")};
  });
  // In the play state, daily offers sit one level down under "daily": {"items": [...]}. In the
  // catalogue, "daily" is the array itself (see readHubCatalog).
  h.daily = objects<hubDaily>(member(st, "daily"), "items", readDaily);
  h.sets = objects<hubSetState>(st, "sets", [](const json& e) {
    return hubSetState{jsonText(e, "id"), jsonInt(e, "have"), jsonInt(e, "total"), jsonBool(e, "done")};
  });
  h.custom = furCustomIn(st);

  const json& ref = member(st, "ref");
  h.ref.code = jsonText(ref, "code");
  h.ref.count = jsonInt(ref, "count");
  // nextReward and referred stay nullopt unless their member is an object, and writeHubState then
  // leaves them out again.
  if (const json* n = objectAt(ref, "nextReward"))
    h.ref.nextReward = hubRefReward{jsonInt(*n, "n"), jsonInt(*n, "missing"), jsonText(*n, "item")};
  if (const json* r = objectAt(ref, "referred"))
    h.ref.referred = hubReferred{jsonBool(*r, "done"), jsonInt(*r, "days"), jsonInt(*r, "need")};

  const json& events = member(st, "events");
  h.events = {jsonInt(events, "caught"), jsonInt(events, "max")};
  h.titles = texts(st, "titles");

  const json& friends = member(st, "friends");
  h.friends.giftsLeft = jsonInt(friends, "giftsLeft");
  h.friends.pending = objects<hubPendingGift>(friends, "pending", [](const json& e) {
    return hubPendingGift{jsonText(e, "code"), jsonInt(e, "gift"), jsonInt(e, "until")};
  });

  const json& secrets = member(st, "secrets");
  h.secrets.found = jsonInt(secrets, "found");
  h.secrets.total = jsonInt(secrets, "total");
  // Only string values of "how" are kept: {"a": "hint", "b": 5} gives just a -> "hint".
  if (const json* how = objectAt(secrets, "how"))
    for (auto it = how->begin(); it != how->end(); ++it)
      if (it.value().is_string()) h.secrets.how[it.key()] = it.value().get<std::string>();
  return h;
}

// Each hub section is assigned as a whole. Any key inside a section that the records do not model,
// such as an extra field under "wheel", is dropped on write. Top-level keys that are not the hub's
// stay as they were.
void writeHubState(json& st, const hubStateExtra& h) {
  if (!st.is_object()) st = json::object();
  st["wheel"] = {{"ready", h.wheel.ready}, {"spinsLeft", h.wheel.spinsLeft}, {"jokers", h.wheel.jokers}};
  st["week"] = {{"id", h.week.id},
                {"goals", list(h.week.goals,
                               [](const hubWeekGoal& g) {
                                 return json{{"id", g.id}, {"text", g.text}, {"goal", g.goal}, {"have", g.have},
                                             {"done", g.done}};
                               })},
                {"chestReady", h.week.chestReady},
                {"opened", h.week.opened},
                {"on", h.week.on}};
  st["room"] = {{"layout", list(h.room.layout,
                                [](const hubRoomEntry& e) {
                                  json o = {{"id", e.id}, {"x", e.x}, {"y", e.y}};
                                  // flip is written only when true. Reading treats a missing flip
                                  // as false, so the entry reads back equal.
                                  if (e.flip) o["flip"] = true;
                                  return o;
                                })},
                {"wall", h.room.wall},
                {"floor", h.room.floor},
                {"plants", list(h.room.plants, [](const hubPlant& p) {
                   return json{
                       {"id", p.id}, {"stage", p.stage}, {"stages", p.stages}, {"wateredToday", p.wateredToday}};
                 })}};
  // An empty tricks list removes the key. Reading a missing key gives an empty list again, so the
  // round trip keeps equality.
  put(st, "tricks", list(h.tricks, [](const hubTrick& t) {
        return json{{"id", t.id},           {"name", t.name},       {"days", t.days},
                    {"need", t.need},       {"learned", t.learned}, {"trainedToday", t.trainedToday}};
      }),
      h.tricks.empty());
  // Unlike tricks and sets, daily is always written, as {"items": []} when there are no offers.
  st["daily"] = {{"items", list(h.daily, writeDaily)}};
  put(st, "sets", list(h.sets, [](const hubSetState& s) {
        return json{{"id", s.id}, {"have", s.have}, {"total", s.total}, {"done", s.done}};
      }),
      h.sets.empty());
  // No custom fur erases any stored "custom" rather than leaving an old one in place.
  if (h.custom)
    st["custom"] = {{"c1", h.custom->c1}, {"c2", h.custom->c2}, {"pat", h.custom->pat}, {"c3", h.custom->c3}};
  else
    st.erase("custom");

  // ref is rebuilt from scratch each time; its optional members are added only when present.
  json ref = {{"code", h.ref.code}, {"count", h.ref.count}};
  if (const auto& n = h.ref.nextReward) ref["nextReward"] = {{"n", n->n}, {"missing", n->missing}, {"item", n->item}};
  if (const auto& r = h.ref.referred) ref["referred"] = {{"done", r->done}, {"days", r->days}, {"need", r->need}};
  st["ref"] = std::move(ref);
  st["events"] = {{"caught", h.events.caught}, {"max", h.events.max}};
  put(st, "titles", h.titles, h.titles.empty());

  json friends = {{"giftsLeft", h.friends.giftsLeft}};
  if (!h.friends.pending.empty())
    friends["pending"] = list(h.friends.pending, [](const hubPendingGift& g) {
      return json{{"code", g.code}, {"gift", g.gift}, {"until", g.until}};
    });
  st["friends"] = std::move(friends);
  json secrets = {{"found", h.secrets.found}, {"total", h.secrets.total}};
  // An empty hint map leaves "how" out; reading a missing "how" gives an empty map again.
  if (!h.secrets.how.empty()) secrets["how"] = h.secrets.how;
  st["secrets"] = std::move(secrets);
}

// Each catalogue section that is an object fills its optional; a missing or non-object section
// stays absent. The list sections are empty when missing.
hubCatalogExtra readHubCatalog(const json& cat) {
  hubCatalogExtra h;
  if (const json* w = objectAt(cat, "wheel")) {
    catWheel wheel;
    wheel.spins = jsonInt(*w, "spins");
    wheel.fields = objects<catWheelField>(*w, "fields", [](const json& e) {
      return catWheelField{jsonInt(e, "idx"),     jsonText(e, "kind"),    jsonInt(e, "coins"), jsonText(e, "item"),
                           jsonText(e, "rarity"), jsonBool(e, "jackpot"), number(e, "pct")};
    });
    h.wheel = std::move(wheel);
  }
  if (const json* c = objectAt(cat, "chest")) {
    catChest chest;
    chest.coins = jsonInt(*c, "coins");
    if (const json* odds = objectAt(*c, "odds"))
      for (auto it = odds->begin(); it != odds->end(); ++it)
        if (it.value().is_number_integer()) chest.odds[it.key()] = jsonInt(*odds, it.key().c_str());
    h.chest = std::move(chest);
  }
  if (const json* e = objectAt(cat, "events")) {
    catEvents ev;
    ev.perDay = jsonInt(*e, "perDay");
    ev.kinds = texts(*e, "kinds");
    if (const json* c = objectAt(*e, "coins")) ev.coins = catEventCoins{jsonInt(*c, "min"), jsonInt(*c, "max")};
    ev.goldPct = jsonInt(*e, "goldPct");
    ev.goldCoins = jsonInt(*e, "goldCoins");
    h.events = std::move(ev);
  }
  h.tricks = objects<catTrick>(cat, "tricks", [](const json& e) {
    // The reward is kept as raw JSON; a missing reward reads as null.
    return catTrick{jsonText(e, "id"), jsonText(e, "name"), jsonInt(e, "days"), member(e, "reward")};
  });
  h.sets = objects<catSet>(cat, "sets", [](const json& e) {
    return catSet{jsonText(e, "id"), jsonText(e, "name"), jsonText(e, "theme"), texts(e, "items"), member(e, "bonus")};
  });
  // Here "daily" is the array itself, not an object holding "items".
  h.daily = objects<hubDaily>(cat, "daily", readDaily);
  if (const json* r = objectAt(cat, "referral")) {
    catReferral ref;
    ref.coins = jsonInt(*r, "coins");
    ref.days = jsonInt(*r, "days");
    ref.tiers = objects<catRefTier>(*r, "tiers",
                                    [](const json& e) { return catRefTier{jsonInt(e, "n"), jsonText(e, "item")}; });
    h.referral = std::move(ref);
  }
  if (const json* f = objectAt(cat, "friends"))
    h.friends =
        catFriends{jsonInt(*f, "giftMin"), jsonInt(*f, "giftMax"), jsonInt(*f, "giftsPerDay"), jsonInt(*f, "coins")};
  if (const json* c = objectAt(cat, "customFur"))
    h.customFur = catCustomFur{jsonInt(*c, "coins"), texts(*c, "patterns")};
  return h;
}

// An absent optional erases its key and a present one replaces it whole, so after the write the
// catalogue's hub keys mirror h exactly.
void writeHubCatalog(json& cat, const hubCatalogExtra& h) {
  if (!cat.is_object()) cat = json::object();
  if (h.wheel) {
    cat["wheel"] = {{"spins", h.wheel->spins}, {"fields", list(h.wheel->fields, [](const catWheelField& f) {
                       // idx, kind and pct are always written. coins, item, rarity and jackpot
                       // appear only when non-zero or non-empty, matching the reader's defaults.
                       json o = {{"idx", f.idx}, {"kind", f.kind}, {"pct", f.pct}};
                       if (f.coins) o["coins"] = f.coins;
                       if (!f.item.empty()) o["item"] = f.item;
                       if (!f.rarity.empty()) o["rarity"] = f.rarity;
                       if (f.jackpot) o["jackpot"] = true;
                       return o;
                     })}};
  } else {
    cat.erase("wheel");
  }
  if (h.chest)
    cat["chest"] = {{"coins", h.chest->coins}, {"odds", h.chest->odds}};
  else
    cat.erase("chest");
  if (h.events) {
    json ev = {{"perDay", h.events->perDay}, {"kinds", h.events->kinds}, {"goldPct", h.events->goldPct},
               {"goldCoins", h.events->goldCoins}};
    if (h.events->coins) ev["coins"] = {{"min", h.events->coins->min}, {"max", h.events->coins->max}};
    cat["events"] = std::move(ev);
  } else {
    cat.erase("events");
  }
  put(cat, "tricks", list(h.tricks, [](const catTrick& t) {
        json o = {{"id", t.id}, {"name", t.name}, {"days", t.days}};
        // A null, {} or [] reward is left out, so the written trick carries no empty "reward" key.
        if (!emptyRaw(t.reward)) o["reward"] = t.reward;
        return o;
      }),
      h.tricks.empty());
  put(cat, "sets", list(h.sets, [](const catSet& s) {
        json o = {{"id", s.id}, {"name", s.name}, {"theme", s.theme}, {"items", s.items}};
        if (!emptyRaw(s.bonus)) o["bonus"] = s.bonus;
        return o;
      }),
      h.sets.empty());
  // The catalogue's daily list is removed when empty, unlike the play state's, which is always
  // written.
  put(cat, "daily", list(h.daily, writeDaily), h.daily.empty());
  if (h.referral)
    cat["referral"] = {{"coins", h.referral->coins},
                       {"days", h.referral->days},
                       {"tiers", list(h.referral->tiers,
                                      [](const catRefTier& t) { return json{{"n", t.n}, {"item", t.item}}; })}};
  else
    cat.erase("referral");
  if (h.friends)
    cat["friends"] = {{"giftMin", h.friends->giftMin}, {"giftMax", h.friends->giftMax},
                      {"giftsPerDay", h.friends->giftsPerDay}, {"coins", h.friends->coins}};
  else
    cat.erase("friends");
  if (h.customFur)
    cat["customFur"] = {{"coins", h.customFur->coins}, {"patterns", h.customFur->patterns}};
  else
    cat.erase("customFur");
}

// Dereferences c.playState; a play state that is not an object reads as all defaults through
// readHubState.
hubStateExtra hubStateOf(const Config& c) { return readHubState(*c.playState); }

hubCatalogExtra hubCatalogNow() {
  // Holding the shared_ptr keeps the catalogue alive while its raw JSON is read. A null pointer
  // means none is loaded, and every section is then absent.
  std::shared_ptr<const catalog> cat = getCatalog();
  return cat ? readHubCatalog(cat->raw) : hubCatalogExtra{};
}
