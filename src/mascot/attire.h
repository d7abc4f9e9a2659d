// What the mascot wears without a window: the built-in and special hats, the tool accessories and
// the season's extra, as small pictures of letters.
#pragma once
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// A small picture on the mascot: rows of letters at (dx, dy) body pixels, letters without a colour
// transparent. Colours are COLORREF (unsigned long), so drawing passes them without a copy.
struct petSprite {
  int dx = 0, dy = 0;
  std::vector<std::string> rows;
  std::map<char, unsigned long> colors;
};
// A built-in hat: key, German name and picture.
struct headDef {
  std::string key, name;
  petSprite art;
};
// The 23 built-in hats in their fixed order (wardrobe list, daily surprise).
extern const std::vector<headDef> headTable;
// The picture of a head key: the six special hats, then the built-in table; nullptr for others.
const petSprite* headSprite(const std::string& key);
// Display name of a head item key: the special and built-in hats, the world items, the catalogue;
// "Automatisch" for none of them.
std::string headName(const std::string& key);
// The tool accessory of a key at frame f ("aid", "lupe", "hammer", "laptop", "glasses"); nullptr else.
const petSprite* toolSprite(const std::string& key, int frame);
extern const petSprite pumpkinSprite;

// "party" on 31 December and 1 January, "santa" in December, "halloween" from 24 to 31 October.
std::string season(const std::tm& local);
