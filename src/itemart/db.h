// The item catalogue ("items.json"): its records and the lookups the game and the renderers use.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace itemart {

struct Env;

// One output pixel in body-sprite cells: origin at the top-left of the 15 x 12 body, y down.
struct P {
  int64_t X = 0, Y = 0;
  uint32_t C = 0;  // 0xRRGGBB
  bool operator==(const P&) const = default;
};

// A German and English text pair.
struct Text {
  std::string De, En;
  // En when English is wanted and there is one, else De.
  const std::string& Get(bool english) const { return english && !En.empty() ? En : De; }
};

// Animation and effect names. In JSON a string (one name, "" for none) or an array of strings.
struct AnimList {
  std::vector<std::string> names;
  bool Has(std::string_view name) const;
  std::string String() const;  // names joined with "+"
  bool empty() const { return names.empty(); }
};
void to_json(nlohmann::json& j, const AnimList& a);

// The "draw" object: how an item is drawn.
struct Recipe {
  std::string Tpl;
  std::vector<std::string> Pal;
  std::string Pat;
  std::string Acc;
  std::vector<std::string> Px;
  std::map<std::string, std::string> Map;
  std::optional<int64_t> Ox, Oy;
  bool Mirror = false;
  std::vector<std::string> Rows;
  std::vector<std::string> Front;
};

struct Item {
  std::string ID;
  std::string Slot;
  Text Name;
  std::string Rarity;
  std::vector<std::string> Src;
  std::string Set;  // ID of the set the item belongs to
  AnimList Anim;
  int64_t Price = 0;
  std::optional<Text> Hint, How, Occ;
  bool Secret = false;
  nlohmann::json::object_t Unlock;  // e.g. {"kind":"level","n":5}
  int64_t Stages = 0;
  bool New = false;
  Recipe Draw;

  // Filled by Parse.
  std::string Key;                                   // the part of ID after the first colon
  std::vector<uint32_t> pal;                         // Draw.Pal decoded
  std::optional<std::map<unsigned char, uint32_t>> mp;  // Draw.Map decoded; absent when it has none

  bool HasSrc(std::string_view tag) const;
  bool HasFX() const;  // any pixel or surround effect in Anim

  // Colour language (color.cpp).
  uint32_t palC(int i) const;
  // The colour of a template character on this item, or nothing when it is not drawn.
  std::optional<uint32_t> letter(unsigned char ch) const;
  // letter() plus rainbow and fill pattern; x, y count inside a block of n rows.
  std::optional<uint32_t> colorAt(unsigned char ch, int x, int y, int n, double t) const;
  uint32_t patColor(int x, int y, int n, uint32_t base) const;

  // Pixel helpers (render.cpp): append to out.
  void spriteRows(std::vector<P>& out, const std::vector<std::string>& rows, int64_t ox, int64_t oy,
                  double t) const;
  void accessory(std::vector<P>& out, int64_t cx, int64_t cy, double t) const;
};

struct SetBonus {
  std::string ID;
  Text Name;
};

struct Set {
  std::string ID;
  Text Name;
  std::vector<std::string> Items;
  SetBonus Bonus;
};

struct SecretKind {
  std::string Kind;
  std::vector<std::string> Params;
  std::string De, En;
};

// Items worn at once, at most one per slot.
using Outfit = std::map<std::string, const Item*>;

// The parsed catalogue. Owns its items and sets; the indexes point into them. Immutable once parsed.
struct DB {
  int64_t Version = 0;
  std::vector<Set> Sets;
  std::vector<itemart::Item> Items;  // document order
  std::vector<std::string> Templates;
  std::vector<SecretKind> SecretKinds;
  std::vector<std::string> Rarities;

  // Keys point into the items and sets above.
  std::unordered_map<std::string_view, const itemart::Item*> byID;
  std::unordered_map<std::string_view, std::vector<const itemart::Item*>> bySlot;
  std::unordered_map<std::string_view, const itemart::Set*> setOf;

  DB() = default;
  DB(const DB&) = delete;
  DB& operator=(const DB&) = delete;

  const itemart::Item* Item(std::string_view id) const;
  const std::vector<const itemart::Item*>& BySlot(std::string_view slot) const;
  const itemart::Set* SetOf(std::string_view id) const;
};

// Bounds on an item's own drawing around the 15 x 12 body ("ox", "oy", and the rows of "px",
// "front" and "rows"), so that no catalogue value can carry the renderers' arithmetic out of range.
// The build-time catalogue check (cmake/check_catalog.cmake) holds data/items.json to the same.
inline constexpr int64_t maxOwnOffset = 64;  // |ox| and |oy|
inline constexpr size_t maxOwnRows = 32;     // rows of one list
inline constexpr size_t maxOwnCols = 32;     // characters of one row

struct ParseResult {
  std::shared_ptr<const DB> db;  // null on failure
  std::string err;
  // Items left out because their own drawing breaks the bounds above: "id: reason", for the log.
  std::vector<std::string> refused;
};

// Decodes the catalogue and builds its indexes: a whole catalogue or an error, never a part. An item
// whose own drawing breaks the bounds is left out of the catalogue and named in refused.
ParseResult Parse(std::string_view doc);

}  // namespace itemart
