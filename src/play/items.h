// Where the mascot's items come from and what may be worn: the code-drawn world items, the older
// built-in cloths, furs and lock rules, and the lookups every wardrobe, lock check and drawing uses.
//
// Functions taking a Config read a whole copy (getCfg) and change nothing. The tables are built
// once and only read afterwards, from any thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Config;
namespace itemart {
struct DB;
struct Item;
struct Set;
}  // namespace itemart

// ---- world items ----

// One code-drawn world item. how: "coins", "streak", "level", "advent", "pass", "team", or ""
// for what every user owns; n the streak days, level, door or tier; ref the calendar or season.
struct wItem {
  std::string id, slot, key, name, rarity, how;
  int n = 0;
  std::string ref;
};
// The 67 world items in their fixed order.
extern const std::vector<wItem> worldItems;
// The world item of that id ("head:topper"), or nullptr.
const wItem* worldItem(const std::string& id);

// Coins the shop asks for the item; 0 when it has no coin price.
int64_t itemPrice(const std::string& id);
bool itemOwnedC(const wItem& row, const Config& c);
// How a world item is earned ("Level 25", "🪙 900", ...), "" when it is owned.
std::string worldLockHint(const wItem& row, const Config& c);

struct setProgress {
  int owned = 0, total = 0;
  bool bonus = false;  // the set's bonus counts as owned
};
setProgress dbSetProgress(const itemart::Set& set, const Config& c);
// How a catalogue item is earned; "" when it is owned or null.
std::string dbLockHint(const itemart::Item* item, const Config& c);

// The tier of an item id: the items database, the code-drawn items, the game catalogue, the older
// lock rules, else "common".
std::string itemRarity(const std::string& id);
// The same with that items database in place of the program's (tests).
std::string itemRarity(const std::string& id, const itemart::DB& db);

// ---- the built-in wardrobe ----

struct cloth {
  std::string key, name, slot;  // slot "neck", "face" or "back"
};
// The built-in cloths followed by the world items of those three slots.
const std::vector<cloth>& clothList();

// A built-in fur; colours COLORREF, pat 0 where none, eye 0 for the default eye colour.
struct furRow {
  std::string key, name;
  int score = 0;
  COLORREF body, shade, high, cheek;
  std::string pattern;
  COLORREF pat, eye;
};
// The 30 built-in furs followed by the 12 world furs; never empty.
const std::vector<furRow>& furList();

// An older unlock rule; the first field set decides, none set never locks.
struct lockRule {
  std::string id;
  int minAch = 0;   // at least this many achievement rows unlocked
  std::string ach;  // this achievement unlocked
  int coins = 0;    // at least this many lucky coins found
};
const std::vector<lockRule>& lockRules();
// Item ids of the lock-rule table, in table order.
std::vector<std::string> lockRuleIDs();
// Item ids whose older lock rule is met, sorted: what the first sync moves to the game service.
std::vector<std::string> ownedLocal(const Config& c);

// Whether the look item slot:key is locked for this configuration.
bool lookLocked(const std::string& slot, const std::string& key, const Config& c);
// Whether the older lock rule of that item is unmet; false for an item without one.
bool lookLockedLegacy(const std::string& slot, const std::string& key, const Config& c);
// How to get a locked look item; "" when it is not locked or nothing says how.
std::string lockHint(const std::string& slot, const std::string& key, const Config& c);
std::string legacyHint(int minAch, const std::string& ach, int coins, const Config& c);
// Display name of a neck, face or back key ("Automatisch", "Nichts", the key when unknown).
std::string clothName(const std::string& key);
// Display name of a fur key ("Orange" for an unknown key).
std::string furName(const std::string& key);
// Key of the item worn in "neck", "face" or "back", "" when none (or locked, or of another slot).
std::string wornIn(const std::string& slot, const Config& c);
// The worn head item key: "" when none is set, "auto", "none" or the item is locked.
std::string headItem(const Config& c);
