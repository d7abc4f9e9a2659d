// The mascot figure: its body drawn from pixel rows, sprites and small icons.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mascot/pose.h"

namespace itemart {
struct Item;
}

// A colour set of the mascot (COLORREF each) with its pattern.
struct fur {
  COLORREF body, shade, high, cheek, eye;
  std::string pattern;  // "" for a plain fur
  COLORREF pat;
  bool operator==(const fur&) const = default;
};

// The user's own fur design as the pattern "custom" paints it: main, belly and mark colours.
struct customFur {
  COLORREF main = 0xBFC13F, belly = 0xBFC13F, mark = 0xBFC13F;
  std::string pattern;  // "dots", "belly", "stripes", ...
  bool operator==(const customFur&) const = default;
};
// Colour of body cell (col, row) under the custom fur pattern; base where it marks nothing.
unsigned long customFurPixel(const customFur& f, int col, int row, unsigned long base);

// Everything a drawing of the mascot depends on besides its pose and the worn items: a plain value.
// The desktop mascot's comes from the configuration (lookOf); a team mate or a preview builds its
// own, so drawing one never touches another.
struct mascotLook {
  std::string species = "classic";
  fur colours = {0x587ADE, 0x3852AA, 0xB0C8FA, 0x8C96F6, 0x1A1E2E, "", 0};  // orange, default eyes
  bool rainbow = false;                  // '#' takes the rainbow colour of its row
  const itemart::Item* dbFur = nullptr;  // the catalogue fur or species whose pattern "db" paints
  customFur custom;                      // what the pattern "custom" paints
  // The user's pixel body painted over the figure, 12 rows of 15 letters; none when off.
  std::optional<std::vector<std::string>> body;
  // A team mate's drawn hat that the head item "custom" shows instead of the user's own.
  std::optional<std::vector<std::string>> hat;
  bool operator==(const mascotLook&) const = default;
};

// Draws the 15 x 12 body with its top-left cell at (left + dx, top + dy), each cell px square, in
// pose mood at frame tick; behind (if given) draws first at the body origin. Returns the origin at
// which rows 0 to 9 were drawn (lifted with the pose).
POINT drawMascot(HDC dc, const mascotLook& look, int left, int top, int px, int mood, int tick, const petFX& fx,
                 const std::function<void(POINT)>& behind = {});

// Draws the rows through a letter-to-colour map; letters without a colour stay transparent.
void sprite(HDC dc, int left, int top, int unit, int col, int row, const std::vector<std::string>& rows,
            const std::map<char, COLORREF>& colors);

// A small cloud icon from x, centred near cy (its two lower rows hang below cy).
void drawCloudIcon(HDC dc, int x, int cy);

// Colour of the fur cell (col, row) of base colour under the look's fur pattern.
COLORREF patternPixel(const mascotLook& look, int col, int row, COLORREF base);
