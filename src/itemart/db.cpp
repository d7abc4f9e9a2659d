// Decoding of the item catalogue and its indexes.
//
// Decoding is strict about types (a wrong type anywhere fails the whole parse) and treats JSON null
// as "not given". nlohmann converts fractions to integers silently, so integers are checked here.
#include "itemart/db.h"

#include <limits>

#include "itemart/color.h"
#include "itemart/effects.h"

namespace itemart {

using json = nlohmann::json;

namespace {

// The catalogue is decoded straight from the parser's events into the records: building a whole
// JSON tree first costs ten times as much, most of it in the allocator (far more under Wine).

// What the next value is decoded into.
enum class K : uint8_t {
  // Skip also covers a key whose value no record takes, so unknown keys of any type are dropped
  // without an error.
  Skip,        // a key nobody reads: any value, ignored
  Root,        // the document
  Str, Int, OptInt, Bool, Strs, StrMap, Text, OptText, Anim, Recipe, Unlock,
  Items, Sets, Kinds, Bonus,
  // Elements of the containers above.
  StrsElem, StrMapElem, AnimElem, ItemElem, SetElem, KindElem, AnyElem, AnyVal,
  // Open objects whose keys pick the next target.
  RootObj, ItemObj, TextObj, RecipeObj, SetObj, BonusObj, KindObj, StrMapObj, AnyObj, AnyArr, SkipBox,
};

// Where the next value goes. The type behind p depends on k: for example Str points to a
// std::string and Items points to a std::vector<Item>.
struct target {
  K k = K::Skip;
  void* p = nullptr;
};

// One per open object or array. label is the key under which the container was opened in its
// parent; path() builds error locations from it.
struct frame {
  K k;             // an open object or array
  void* p;         // what it fills
  target pending;  // objects: the target of the value after the last key
  std::string key; // objects: the last key
  size_t n = 0;    // arrays: elements so far
  std::string label;
};

// The wording of an expected type in error messages; open-object kinds and Recipe, Text and the
// like fall to "an object".
const char* want(K k) {
  switch (k) {
    case K::Str: case K::StrsElem: case K::StrMapElem: return "a string";
    case K::Int: case K::OptInt: return "an integer";
    case K::Bool: return "true or false";
    case K::Strs: return "an array of strings";
    case K::StrMap: return "an object of strings";
    case K::Anim: case K::AnimElem: return "a string or an array of strings";
    case K::Items: case K::Sets: case K::Kinds: return "an array";
    case K::Root: return "an object (the catalogue)";
    default: return "an object";
  }
}

// Maps a key of an open record to the field it fills, for example "price" in an item to Price as
// an integer. Any other key or object kind gives the default target, Skip.
target field(K obj, void* p, std::string_view k) {
  switch (obj) {
    case K::RootObj: {
      auto* db = static_cast<DB*>(p);
      if (k == "version") return {K::Int, &db->Version};
      if (k == "rarities") return {K::Strs, &db->Rarities};
      if (k == "templates") return {K::Strs, &db->Templates};
      if (k == "sets") return {K::Sets, &db->Sets};
      if (k == "secretKinds") return {K::Kinds, &db->SecretKinds};
      if (k == "items") return {K::Items, &db->Items};
      break;
    }
    case K::ItemObj: {
      auto* it = static_cast<Item*>(p);
      if (k == "id") return {K::Str, &it->ID};
      if (k == "slot") return {K::Str, &it->Slot};
      if (k == "name") return {K::Text, &it->Name};
      if (k == "rarity") return {K::Str, &it->Rarity};
      if (k == "src") return {K::Strs, &it->Src};
      if (k == "set") return {K::Str, &it->Set};
      if (k == "anim") return {K::Anim, &it->Anim};
      if (k == "price") return {K::Int, &it->Price};
      if (k == "hint") return {K::OptText, &it->Hint};
      if (k == "how") return {K::OptText, &it->How};
      if (k == "occasion") return {K::OptText, &it->Occ};
      if (k == "secret") return {K::Bool, &it->Secret};
      if (k == "unlock") return {K::Unlock, &it->Unlock};
      if (k == "stages") return {K::Int, &it->Stages};
      if (k == "new") return {K::Bool, &it->New};
      if (k == "draw") return {K::Recipe, &it->Draw};
      break;
    }
    case K::RecipeObj: {
      auto* r = static_cast<Recipe*>(p);
      if (k == "tpl") return {K::Str, &r->Tpl};
      if (k == "pal") return {K::Strs, &r->Pal};
      if (k == "pat") return {K::Str, &r->Pat};
      if (k == "acc") return {K::Str, &r->Acc};
      if (k == "px") return {K::Strs, &r->Px};
      if (k == "map") return {K::StrMap, &r->Map};
      if (k == "ox") return {K::OptInt, &r->Ox};
      if (k == "oy") return {K::OptInt, &r->Oy};
      if (k == "mirror") return {K::Bool, &r->Mirror};
      if (k == "rows") return {K::Strs, &r->Rows};
      if (k == "front") return {K::Strs, &r->Front};
      break;
    }
    case K::TextObj: {
      auto* t = static_cast<Text*>(p);
      if (k == "de") return {K::Str, &t->De};
      if (k == "en") return {K::Str, &t->En};
      break;
    }
    case K::SetObj: {
      auto* s = static_cast<Set*>(p);
      if (k == "id") return {K::Str, &s->ID};
      if (k == "name") return {K::Text, &s->Name};
      if (k == "items") return {K::Strs, &s->Items};
      if (k == "bonus") return {K::Bonus, &s->Bonus};
      break;
    }
    case K::BonusObj: {
      auto* b = static_cast<SetBonus*>(p);
      if (k == "id") return {K::Str, &b->ID};
      if (k == "name") return {K::Text, &b->Name};
      break;
    }
    case K::KindObj: {
      auto* s = static_cast<SecretKind*>(p);
      if (k == "kind") return {K::Str, &s->Kind};
      if (k == "params") return {K::Strs, &s->Params};
      if (k == "de") return {K::Str, &s->De};
      if (k == "en") return {K::Str, &s->En};
      break;
    }
    default: break;
  }
  return {};
}

// A SAX handler: for each parser event it asks next() where the value goes and writes it straight
// into the DB. Returning false stops the parse, and err keeps the message.
struct decoder final : json::json_sax_t {
  DB& db;
  std::vector<frame> stack;
  std::string err;

  explicit decoder(DB& d) : db(d) { stack.reserve(16); }

  // The target of the next value: by the last key in an object, by the element kind in an array.
  target next() {
    // With nothing open, the value is the document itself, which must be an object.
    if (stack.empty()) return {K::Root, &db};
    frame& f = stack.back();
    switch (f.k) {
      case K::Strs: return {K::StrsElem, f.p};
      case K::Anim: return {K::AnimElem, f.p};
      case K::Items: return {K::ItemElem, f.p};
      case K::Sets: return {K::SetElem, f.p};
      case K::Kinds: return {K::KindElem, f.p};
      case K::AnyArr: return {K::AnyElem, f.p};
      // Everything nested in a skipped container is skipped as well.
      case K::SkipBox: return {};
      // In objects the target was set by key() when the key was read.
      default: return f.pending;
    }
  }

  // Builds a location such as "items[3].draw.pal[2]": Items adds "items[3]", the item adds
  // nothing, the recipe adds ".draw" and the palette adds ".pal[2]". n counts the elements
  // finished so far, so it is the zero-based index of the element being read.
  std::string path(std::string_view leaf) const {
    std::string s;
    for (const auto& f : stack) {
      if (!f.label.empty()) {
        if (!s.empty() && f.label[0] != '[') s += '.';
        s += f.label;
      }
      if (f.k == K::Items || f.k == K::Sets || f.k == K::Kinds || f.k == K::Strs || f.k == K::Anim)
        s += "[" + std::to_string(f.n) + "]";
    }
    if (!leaf.empty()) {
      if (!s.empty()) s += '.';
      s += leaf;
    }
    // A failure before anything has opened is reported against the catalogue as a whole.
    return s.empty() ? "catalogue" : s;
  }

  // Inside a counted array the index already says where the value is, so no key is added.
  std::string leaf() const {
    if (stack.empty()) return {};
    const frame& f = stack.back();
    if (f.k == K::Items || f.k == K::Sets || f.k == K::Kinds || f.k == K::Strs || f.k == K::Anim) return {};
    return f.key;
  }

  // Returning false ends the SAX parse at once, so err holds the first failure.
  bool fail(std::string what) {
    err = path(leaf()) + ": " + what;
    return false;
  }
  bool wrong(K k, const char* got) { return fail(std::string("expected ") + want(k) + ", got " + got); }

  // The element has been read: arrays count it.
  bool done() {
    if (!stack.empty()) {
      frame& f = stack.back();
      if (f.k == K::Items || f.k == K::Sets || f.k == K::Kinds || f.k == K::Strs || f.k == K::Anim) ++f.n;
    }
    return true;
  }

  // Untyped values (inside the unlock rule) are kept as JSON.
  bool any(target t, json v) {
    // Array elements are appended; object members are stored under the last key of the open unlock
    // object, and a repeated key keeps the last value.
    if (t.k == K::AnyElem) static_cast<json*>(t.p)->push_back(std::move(v));
    else (*static_cast<json::object_t*>(t.p))[stack.back().key] = std::move(v);
    return true;
  }

  void push(K k, void* p, std::string label) { stack.push_back({k, p, {}, {}, 0, std::move(label)}); }
  std::string here() const { return leaf(); }

  // null means "not given". A null string in a list becomes an empty string, a null map value
  // becomes empty, and a null set or kind becomes a default record. A null in an animation list is
  // an error. Scalar fields keep their defaults.
  bool null() override {
    target t = next();
    switch (t.k) {
      case K::StrsElem: static_cast<std::vector<std::string>*>(t.p)->emplace_back(); break;
      case K::StrMapElem: (*static_cast<std::map<std::string, std::string>*>(t.p))[stack.back().key].clear(); break;
      case K::AnimElem: return wrong(t.k, "null");
      case K::SetElem: static_cast<std::vector<Set>*>(t.p)->emplace_back(); break;
      case K::KindElem: static_cast<std::vector<SecretKind>*>(t.p)->emplace_back(); break;
      case K::AnyElem: case K::AnyVal: return any(t, nullptr);
      default: break;  // null stands for "not given"; a null item names no item
    }
    return done();
  }

  bool boolean(bool v) override {
    target t = next();
    if (t.k == K::Bool) *static_cast<bool*>(t.p) = v;
    else if (t.k == K::AnyElem || t.k == K::AnyVal) return any(t, v);
    else if (t.k != K::Skip) return wrong(t.k, "a boolean");
    return done();
  }

  // Int and OptInt take any 64-bit value; a number for a string, list or record field fails with
  // "expected ..., got a number".
  bool integer(int64_t v) {
    target t = next();
    if (t.k == K::Int) *static_cast<int64_t*>(t.p) = v;
    else if (t.k == K::OptInt) *static_cast<std::optional<int64_t>*>(t.p) = v;
    else if (t.k == K::AnyElem || t.k == K::AnyVal) return any(t, v);
    else if (t.k != K::Skip) return wrong(t.k, "a number");
    return done();
  }
  bool number_integer(number_integer_t v) override { return integer(v); }
  // Values above the int64_t range fail for integer fields and are dropped under skipped keys.
  // Inside unlock rules they are kept unchanged; everything else goes through integer().
  bool number_unsigned(number_unsigned_t v) override {
    target t = next();
    if (t.k == K::AnyElem || t.k == K::AnyVal) return any(t, v);
    if (v > uint64_t(std::numeric_limits<int64_t>::max()) && (t.k == K::Int || t.k == K::OptInt))
      return fail("integer out of range");
    if (v > uint64_t(std::numeric_limits<int64_t>::max())) return t.k == K::Skip ? done() : wrong(t.k, "a number");
    return integer(int64_t(v));
  }
  // A number the parser reports with a fraction, for example 2.5, is refused for integer fields
  // with its own text in the message rather than truncated to 2.
  bool number_float(number_float_t v, const string_t& text) override {
    target t = next();
    if (t.k == K::Int || t.k == K::OptInt) return fail("expected an integer, got a fraction (" + text + ")");
    if (t.k == K::AnyElem || t.k == K::AnyVal) return any(t, v);
    if (t.k != K::Skip) return wrong(t.k, "a number");
    return done();
  }

  // The string form of anim replaces the whole list: "" leaves it empty, any other string makes it
  // one name. In array form each string is appended.
  bool string(string_t& v) override {
    target t = next();
    switch (t.k) {
      case K::Str: *static_cast<std::string*>(t.p) = v; break;
      case K::StrsElem: static_cast<std::vector<std::string>*>(t.p)->push_back(v); break;
      case K::StrMapElem: (*static_cast<std::map<std::string, std::string>*>(t.p))[stack.back().key] = v; break;
      case K::AnimElem: static_cast<AnimList*>(t.p)->names.push_back(v); break;
      case K::Anim: {
        auto& a = static_cast<AnimList*>(t.p)->names;
        a.clear();
        if (!v.empty()) a.push_back(v);
        break;
      }
      case K::AnyElem: case K::AnyVal: return any(t, v);
      case K::Skip: break;
      default: return wrong(t.k, "a string");
    }
    return done();
  }

  // JSON text carries no binary values; this event only comes from the binary formats, and it
  // fails.
  bool binary(binary_t&) override { return fail("unexpected binary value"); }

  // The label is read before the push, while the parent's last key is still on top.
  bool start_object(std::size_t) override {
    target t = next();
    std::string label = here();
    switch (t.k) {
      case K::Root: push(K::RootObj, t.p, {}); return true;
      // New items, sets and kinds are built in place in their vector. The pushed pointer stays
      // valid because nothing is appended to that vector until the object closes.
      case K::ItemElem: {
        auto& v = *static_cast<std::vector<Item>*>(t.p);
        push(K::ItemObj, &v.emplace_back(), {});
        return true;
      }
      case K::SetElem: {
        auto& v = *static_cast<std::vector<Set>*>(t.p);
        push(K::SetObj, &v.emplace_back(), {});
        return true;
      }
      case K::KindElem: {
        auto& v = *static_cast<std::vector<SecretKind>*>(t.p);
        push(K::KindObj, &v.emplace_back(), {});
        return true;
      }
      case K::Text: push(K::TextObj, t.p, label); return true;
      // Emplacing resets the optional text, so a repeated key replaces the earlier text instead of
      // merging with it.
      case K::OptText: push(K::TextObj, &static_cast<std::optional<Text>*>(t.p)->emplace(), label); return true;
      case K::Recipe: push(K::RecipeObj, t.p, label); return true;
      case K::Bonus: push(K::BonusObj, t.p, label); return true;
      case K::StrMap: push(K::StrMapObj, t.p, label); return true;
      // A repeated unlock key starts from an empty rule.
      case K::Unlock: {
        auto* o = static_cast<json::object_t*>(t.p);
        o->clear();
        push(K::AnyObj, o, label);
        return true;
      }
      case K::AnyElem: case K::AnyVal: {
        // The new object is first put into its parent JSON value, then filled through a pointer to
        // it.
        json* child = anyChild(t, json::object());
        push(K::AnyObj, child->get_ptr<json::object_t*>(), label);
        return true;
      }
      // An object under an unknown key is opened as a skip box so its contents are read and
      // dropped.
      case K::Skip: push(K::SkipBox, nullptr, label); return true;
      default: return wrong(t.k, "an object");
    }
  }

  // Puts v into the enclosing unlock value, as a new array element or under the last key, and
  // returns where it now lives.
  json* anyChild(target t, json v) {
    if (t.k == K::AnyElem) {
      auto* arr = static_cast<json*>(t.p);
      arr->push_back(std::move(v));
      return &arr->back();
    }
    auto& slot = (*static_cast<json::object_t*>(t.p))[stack.back().key];
    slot = std::move(v);
    return &slot;
  }

  // Known lists are cleared before filling, so a repeated key replaces the earlier list instead of
  // appending to it. The pushed frame keeps the list's kind, which next() turns into the element
  // kind.
  bool start_array(std::size_t) override {
    target t = next();
    std::string label = here();
    switch (t.k) {
      case K::Strs: static_cast<std::vector<std::string>*>(t.p)->clear(); break;
      case K::Anim: static_cast<AnimList*>(t.p)->names.clear(); break;
      case K::Items: static_cast<std::vector<Item>*>(t.p)->clear(); break;
      case K::Sets: static_cast<std::vector<Set>*>(t.p)->clear(); break;
      case K::Kinds: static_cast<std::vector<SecretKind>*>(t.p)->clear(); break;
      case K::AnyElem: case K::AnyVal: {
        json* child = anyChild(t, json::array());
        push(K::AnyArr, child, label);
        return true;
      }
      case K::Skip: push(K::SkipBox, nullptr, label); return true;
      default: return wrong(t.k, "an array");
    }
    push(t.k, t.p, label);
    return true;
  }

  // Inside unlock rules and string maps every key is taken; in the other records field() decides.
  // The key is kept for maps, unlock members and error paths.
  bool key(string_t& k) override {
    frame& f = stack.back();
    switch (f.k) {
      case K::SkipBox: return true;
      case K::AnyObj: f.key = k; f.pending = {K::AnyVal, f.p}; return true;
      case K::StrMapObj: f.key = k; f.pending = {K::StrMapElem, f.p}; return true;
      default:
        f.pending = field(f.k, f.p, k);
        f.key = k;
        return true;
    }
  }

  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  // Popping before done() makes the enclosing array count the container that just closed.
  bool close() {
    stack.pop_back();
    return done();
  }

  // A decoding error already recorded is not replaced by the parser's message.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (err.empty()) err = e.what();
    return false;
  }
};

// Stands in for an unreadable letter-map colour. Pure magenta is the transparent colour key of the
// layered windows, so a bad entry would punch a see-through hole; this is one step off it.
constexpr uint32_t badMapColour = 0xFE00FE;

// Why the item's own drawing is out of bounds, or empty when it is within them.
std::string outOfBounds(const Item& it) {
  // Checks the offsets first, then px, front and rows, and reports only the first break; for
  // example ox = 70 gives "ox 70 is outside -64..64".
  for (const auto& [key, v] : {std::pair{"ox", it.Draw.Ox}, std::pair{"oy", it.Draw.Oy}})
    if (v && (*v < -maxOwnOffset || *v > maxOwnOffset))
      return std::string(key) + " " + std::to_string(*v) + " is outside -" + std::to_string(maxOwnOffset) + ".." +
             std::to_string(maxOwnOffset);
  for (const auto& [key, rows] : {std::pair{"px", &it.Draw.Px}, std::pair{"front", &it.Draw.Front},
                                  std::pair{"rows", &it.Draw.Rows}}) {
    if (rows->size() > maxOwnRows)
      return std::string(key) + " has " + std::to_string(rows->size()) + " rows, at most " +
             std::to_string(maxOwnRows) + " fit";
    for (const auto& r : *rows)
      if (r.size() > maxOwnCols)
        return std::string(key) + " has a row of " + std::to_string(r.size()) + " characters, at most " +
               std::to_string(maxOwnCols) + " fit";
  }
  return {};
}

// Must run before index(), because erase_if moves the remaining items and the indexes point into
// them.
void refuseOutOfBounds(DB& db, std::vector<std::string>& refused) {
  std::erase_if(db.Items, [&](const Item& it) {
    std::string why = outOfBounds(it);
    if (why.empty()) return false;
    refused.push_back((it.ID.empty() ? std::string("an item without id") : it.ID) + ": " + why);
    return true;
  });
}

// The indexes are string_view keys into the items' own strings, so Items must not change after
// this. Duplicate IDs leave the later item in byID, though both stay in bySlot; an item named by
// several sets maps to the last one.
void index(DB& db) {
  db.byID.reserve(db.Items.size());
  for (auto& it : db.Items) {
    auto colon = it.ID.find(':');
    // A colon at the start gives no Key: "hat:red" gives "red", ":red" gives "".
    if (colon != std::string::npos && colon >= 1) it.Key = it.ID.substr(colon + 1);
    it.pal.reserve(it.Draw.Pal.size());
    // An unreadable palette entry becomes mid grey instead of failing the parse.
    for (const auto& s : it.Draw.Pal) it.pal.push_back(Hex(s, 0x808080));
    // Only single-character keys of the letter map are kept; longer keys are dropped.
    if (!it.Draw.Map.empty()) {
      auto& mp = it.mp.emplace();
      for (const auto& [k, v] : it.Draw.Map)
        if (k.size() == 1) mp[(unsigned char)k[0]] = Hex(v, badMapColour);
    }
    db.byID[it.ID] = &it;
    db.bySlot[it.Slot].push_back(&it);
  }
  for (const auto& s : db.Sets)
    for (const auto& id : s.Items) db.setOf[id] = &s;
}

}  // namespace

bool AnimList::Has(std::string_view name) const {
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// For example {"a", "b"} gives "a+b"; an empty list gives "".
std::string AnimList::String() const {
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) s += '+';
    s += names[i];
  }
  return s;
}

// One name is written back as a string; an empty list is written as [], which decodes to the same
// empty list as "".
void to_json(nlohmann::json& j, const AnimList& a) {
  if (a.names.size() == 1) j = a.names[0];
  else j = a.names;
}

bool Item::HasSrc(std::string_view tag) const {
  for (const auto& s : Src)
    if (s == tag) return true;
  return false;
}

// True as soon as one name appears in either effect table; names found in neither count for
// nothing.
bool Item::HasFX() const {
  for (const auto& n : Anim.names)
    if (pixelFXNames.contains(n) || surroundFXNames.contains(n)) return true;
  return false;
}

const Item* DB::Item(std::string_view id) const {
  auto f = byID.find(id);
  return f == byID.end() ? nullptr : f->second;
}

// An unknown slot gives a shared empty list, so callers can iterate the result without a check.
const std::vector<const Item*>& DB::BySlot(std::string_view slot) const {
  static const std::vector<const itemart::Item*> none;
  auto f = bySlot.find(slot);
  return f == bySlot.end() ? none : f->second;
}

const Set* DB::SetOf(std::string_view id) const {
  auto f = setOf.find(id);
  return f == setOf.end() ? nullptr : f->second;
}

// Decodes into a fresh DB. On any failure the result has no db and no refused items, and err holds
// the first message, or a general one when none was recorded. The parser's own exceptions end up
// in err instead of leaving Parse.
ParseResult Parse(std::string_view doc) {
  ParseResult r;
  auto db = std::make_shared<DB>();
  decoder dec(*db);
  bool ok = false;
  try {
    ok = json::sax_parse(doc.begin(), doc.end(), &dec);
  } catch (const json::exception& e) {
    dec.err = e.what();
  }
  if (!ok) {
    r.err = dec.err.empty() ? "catalogue: cannot be read" : dec.err;
    return r;
  }
  // Refused items are removed before indexing, so no index can name them.
  refuseOutOfBounds(*db, r.refused);
  index(*db);
  r.db = std::move(db);
  return r;
}

}  // namespace itemart
