// Catalogue items as the mascot wears them.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct Item;  // a catalogue item of the item art package

struct Config;

// The catalogue item worn in that slot when the user may wear it, or nullptr.
const Item* wornDB(const std::string& slot, const Config& c);
// The catalogue item slot + ":" + key, or nullptr.
const Item* dbItemKey(const std::string& slot, const std::string& key);
// Colour of fur cell (x, y) under the catalogue fur pattern, and true; 0 and false when the active
// pattern is not the catalogue's.
std::pair<COLORREF, bool> dbPatternPixel(int x, int y);
// Rows of the catalogue's species item of that key; none when the catalogue has no such item.
std::vector<std::string> dbSpeciesRows(const std::string& key);
// The catalogue species item's German and English names; false when there is no such item.
bool dbSpeciesNames(const std::string& key, std::string& de, std::string& en);
// Paints the emote item's bubble at (x, y) with that scale.
void drawDBEmote(HDC dc, const Item* item, int x, int y, int scale, double t);
// Seconds since start, the animation clock of catalogue items.
double dbT();
// The picture frame around the body (w x h mascot pixels).
void drawDBFrame(HDC dc, const Item* frame, int x, int y, int w, int h, int px, double t);
// Worn aura and trail behind / in front of the body.
void drawMyEffectsBehind(HDC dc, POINT body, int px, bool a, bool b, const Config& c);
void drawMyEffectsFront(HDC dc, POINT body, int px, const Config& c);
