/*
 * Turns a service play-state object into the stored record. playStateRecord rejects anything but
 * an object and hands it to record with the fixed key table from stateKeys. record walks each
 * member of the input and looks its name up in the table; value checks the member against its kind
 * and recurses through record for objects and lists of objects. A value of the wrong type is left
 * out rather than stored as null. Unknown plain members are copied as they are, up to
 * kStateExtraMax per object.
 */
#include "play/playrec.h"

#include <string>
#include <vector>

#include "base/text.h"

using nlohmann::json;

namespace {

// texts, ints and objects are lists whose elements are text, integers or objects; textMap is an
// object whose members are all text.
enum class kind { integer, flag, text, texts, ints, object, objects, textMap };

// sub is read only for object and objects; every other kind leaves it empty.
struct key {
  const char* name;
  kind k;
  std::vector<key> sub;  // the members of an object, or of each object of a list
};

// Every key of the stored play state. The service's own state first, then the hub's part.
const std::vector<key>& stateKeys() {
  // Built once on the first call. Its order does not shape the record, since record looks keys up
  // by name.
  static const std::vector<key> keys = {
      {"level", kind::integer, {}},
      {"xp", kind::integer, {}},
      {"xpNext", kind::integer, {}},
      {"xpLevel", kind::integer, {}},
      {"coins", kind::integer, {}},
      {"streak", kind::integer, {}},
      {"best", kind::integer, {}},
      {"freezes", kind::integer, {}},
      {"today", kind::object, {{"xp", kind::integer, {}}, {"coins", kind::integer, {}}}},
      {"quests",
       kind::objects,
       {{"id", kind::text, {}},
        {"text", kind::text, {}},
        {"goal", kind::integer, {}},
        {"have", kind::integer, {}},
        {"coins", kind::integer, {}},
        {"done", kind::flag, {}},
        {"claimed", kind::flag, {}}}},
      {"owned", kind::texts, {}},
      {"pass",
       kind::object,
       {{"season", kind::text, {}},
        {"xp", kind::integer, {}},
        {"tier", kind::integer, {}},
        {"claimed", kind::ints, {}},
        {"next", kind::object, {{"tier", kind::integer, {}}, {"item", kind::text, {}}, {"xpMissing", kind::integer, {}}}}}},
      {"advent", kind::object, {{"opened", kind::ints, {}}, {"today", kind::integer, {}}}},
      // The hub's part.
      {"wheel", kind::object, {{"ready", kind::flag, {}}, {"spinsLeft", kind::integer, {}}, {"jokers", kind::integer, {}}}},
      {"week",
       kind::object,
       {{"id", kind::text, {}},
        {"goals",
         kind::objects,
         {{"id", kind::text, {}},
          {"text", kind::text, {}},
          {"goal", kind::integer, {}},
          {"have", kind::integer, {}},
          {"done", kind::flag, {}}}},
        {"chestReady", kind::flag, {}},
        {"opened", kind::flag, {}},
        {"on", kind::flag, {}}}},
      {"room",
       kind::object,
       {{"layout",
         kind::objects,
         {{"id", kind::text, {}}, {"x", kind::integer, {}}, {"y", kind::integer, {}}, {"flip", kind::flag, {}}}},
        {"wall", kind::text, {}},
        {"floor", kind::text, {}},
        {"plants",
         kind::objects,
         {{"id", kind::text, {}},
          {"stage", kind::integer, {}},
          {"stages", kind::integer, {}},
          {"wateredToday", kind::flag, {}}}}}},
      {"tricks",
       kind::objects,
       {{"id", kind::text, {}},
        {"name", kind::text, {}},
        {"days", kind::integer, {}},
        {"need", kind::integer, {}},
        {"learned", kind::flag, {}},
        {"trainedToday", kind::flag, {}}}},
      {"daily",
       kind::object,
       {{"items",
         kind::objects,
         {{"id", kind::text, {}}, {"price", kind::integer, {}}, {"was", kind::integer, {}}, {"owned", kind::flag, {}}}}}},
      {"sets",
       kind::objects,
       {{"id", kind::text, {}}, {"have", kind::integer, {}}, {"total", kind::integer, {}}, {"done", kind::flag, {}}}},
      {"custom",
       kind::object,
       {{"c1", kind::text, {}}, {"c2", kind::text, {}}, {"pat", kind::text, {}}, {"c3", kind::text, {}}}},
      {"ref",
       kind::object,
       {{"code", kind::text, {}},
        {"count", kind::integer, {}},
        {"nextReward", kind::object, {{"n", kind::integer, {}}, {"missing", kind::integer, {}}, {"item", kind::text, {}}}},
        {"referred", kind::object, {{"done", kind::flag, {}}, {"days", kind::integer, {}}, {"need", kind::integer, {}}}}}},
      {"events", kind::object, {{"caught", kind::integer, {}}, {"max", kind::integer, {}}}},
      {"titles", kind::texts, {}},
      {"friends",
       kind::object,
       {{"giftsLeft", kind::integer, {}},
        {"pending", kind::objects, {{"code", kind::text, {}}, {"gift", kind::integer, {}}, {"until", kind::integer, {}}}}}},
      {"secrets", kind::object, {{"found", kind::integer, {}}, {"total", kind::integer, {}}, {"how", kind::textMap, {}}}},
  };
  return keys;
}

// The JSON library keeps non-negative integers as unsigned, so this also rejects
// 18446744073709551615, which int64_t cannot hold. Floats such as 3.0 are not integers here
// either.
bool isInt(const json& v) {
  return v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX));
}

// The caller must have checked that v is a string.
json cutText(const json& v) { return firstCodePoints(v.get<std::string>(), kStateTextMax); }

// Declared ahead because value and record call each other for nested objects.
json record(const json& in, const std::vector<key>& keys);

// One value of its kind, or null when it has another type.
json value(const json& v, const key& k) {
  // Each case yields null on a type mismatch, and record then drops the key.
  switch (k.k) {
    case kind::integer: return isInt(v) ? v : json();
    case kind::flag: return v.is_boolean() ? v : json();
    case kind::text: return v.is_string() ? cutText(v) : json();
    case kind::object: return v.is_object() ? record(v, k.sub) : json();
    case kind::texts:
    case kind::ints:
    case kind::objects: {
      // Elements of the wrong type are skipped, not kept as null, and the bound counts only kept
      // elements. A texts list of 1500 strings keeps the first 1000; ["a", 5, "b"] keeps ["a",
      // "b"].
      if (!v.is_array()) return json();
      json out = json::array();
      for (const json& e : v) {
        if (out.size() >= kStateListMax) break;
        if (k.k == kind::texts && e.is_string()) out.push_back(cutText(e));
        if (k.k == kind::ints && isInt(e)) out.push_back(e);
        if (k.k == kind::objects && e.is_object()) out.push_back(record(e, k.sub));
      }
      return out;
    }
    case kind::textMap: {
      if (!v.is_object()) return json();
      json out = json::object();
      // Keys are cut like values. Two keys that are equal after the cut share one member, and the
      // later value wins.
      for (auto it = v.begin(); it != v.end() && out.size() < kStateMapMax; ++it)
        if (it.value().is_string()) out[firstCodePoints(it.key(), kStateTextMax)] = cutText(it.value());
      return out;
    }
  }
  return json();
}

json record(const json& in, const std::vector<key>& keys) {
  json out = json::object();
  size_t extra = 0;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const key* k = nullptr;
    // There is no break, so the last match would win, but names are unique within each key list.
    for (const key& c : keys)
      if (it.key() == c.name) k = &c;
    const json& v = it.value();
    if (k) {
      json got = value(v, *k);
      // A null from value means the member had the wrong type, so the key is left out of the
      // record.
      if (!got.is_null()) out[k->name] = std::move(got);
    } else if (extra < kStateExtraMax && it.key().size() <= 64 &&
               (v.is_number() || v.is_boolean() || (v.is_string() && v.get<std::string>().size() <= 200))) {
      // A plain key the program does not know yet (a newer service) survives a store.
      out[it.key()] = v;
      // Unknown members are kept only with a key of at most 64 bytes and a number, true/false or a
      // string of at most 200 bytes, copied uncut. Nested objects, lists and nulls under unknown
      // keys are dropped, as is every unknown member after the 16th kept one.
      extra++;
    }
  }
  return out;
}

}  // namespace

// Arrays, strings and null give null, never an empty object.
json playStateRecord(const json& state) {
  if (!state.is_object()) return json();
  return record(state, stateKeys());
}
