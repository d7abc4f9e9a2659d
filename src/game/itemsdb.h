// The items database (the catalogue compiled into the program) and its items as the mascot wears them.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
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

// The catalogue fur or species item whose fur pattern the body shows, or nullptr. GUI thread.
extern const itemart::Item* dbFurItem;
// Puts a catalogue fur or species item's colours and pattern on the mascot. GUI thread.
void applyDBFur(const itemart::Item* item);
// Colour of fur cell (x, y) under the catalogue fur pattern, and true; 0 and false when the active
// pattern is not the catalogue's.
std::pair<COLORREF, bool> dbPatternPixel(int x, int y);
// Rows of the catalogue's species item of that key; none when the catalogue has no such item.
std::vector<std::string> dbSpeciesRows(const std::string& key);
// The catalogue species item's German and English names; false when there is no such item.
bool dbSpeciesNames(const std::string& key, std::string& de, std::string& en);

// Paints the emote item's bubble at (x, y) with that scale.
void drawDBEmote(HDC dc, const itemart::Item* item, int x, int y, int scale, double t);
// The picture frame around the body (w x h mascot pixels).
void drawDBFrame(HDC dc, const itemart::Item* frame, int x, int y, int w, int h, int px, double t);
// Worn aura and trail behind / in front of the body.
void drawMyEffectsBehind(HDC dc, POINT body, int px, bool a, bool b, const Config& c);
void drawMyEffectsFront(HDC dc, POINT body, int px, const Config& c);
