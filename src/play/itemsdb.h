// The items database: the catalogue compiled into the program, and its lookups by key, by what the
// user wears and by species.
#pragma once
#include <string>
#include <vector>

namespace itemart {
struct DB;
struct Item;
}  // namespace itemart

struct Config;

// The items database, parsed on the first call (any thread; concurrent callers wait for it). An
// embedded catalogue that does not parse is logged and read as an empty one; never null after that.
const itemart::DB* itemsDB();
// The catalogue item slot + ":" + key, or nullptr (also for an empty key).
const itemart::Item* dbItemKey(const std::string& slot, const std::string& key);
// The catalogue item worn in that slot when the user owns it, or nullptr.
const itemart::Item* wornDB(const std::string& slot, const Config& c);
// Seconds since start, the animation clock of catalogue items.
double dbT();

// Rows of the catalogue's species item of that key; none when the catalogue has no such item.
std::vector<std::string> dbSpeciesRows(const std::string& key);
// A species item's body: its own rows when it has 12, else the body template its "body_" template
// names, else the classic body.
std::vector<std::string> dbBodyRows(const itemart::Item& it);
// The catalogue species item's German and English names; false when there is no such item.
bool dbSpeciesNames(const std::string& key, std::string& de, std::string& en);
