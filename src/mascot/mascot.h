// The mascot figure: its body drawn from pixel rows, sprites and small icons.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mascot/pose.h"

// A colour set of the mascot (COLORREF each) with its pattern.
struct fur {
  COLORREF body, shade, high, cheek, eye;
  std::string pattern;  // "" for a plain fur
  COLORREF pat;
};

// The current look. Written by the fur and look setters, read by every drawing. GUI thread.
extern std::string curSpecies;                  // "classic" at start
extern fur curFur;                              // orange with the default eye colour at start
extern bool furRainbow;                         // '#' takes the rainbow colour of its row
extern bool pixelBodyOn;                        // the user's pixel body is painted over the figure
extern std::vector<std::string> pixelBodyRows;  // 12 rows of 15 letters
// A team mate's drawn hat that the head item "custom" shows instead of the user's own; none for
// the own look. Set by applyLook, cleared by applyFur.
extern std::optional<std::vector<std::string>> lookOverrideHat;

// Draws the 15 x 12 body with its top-left cell at (left + dx, top + dy), each cell px square, in
// pose mood at frame tick; behind (if given) draws first at the body origin. Returns the origin at
// which rows 0 to 9 were drawn (lifted with the pose).
POINT drawMascot(HDC dc, int left, int top, int px, int mood, int tick, const petFX& fx,
                 const std::function<void(POINT)>& behind = {});

// Draws the rows through a letter-to-colour map; letters without a colour stay transparent.
void sprite(HDC dc, int left, int top, int unit, int col, int row, const std::vector<std::string>& rows,
            const std::map<char, COLORREF>& colors);

// A small cloud icon from x, centred near cy (its two lower rows hang below cy).
void drawCloudIcon(HDC dc, int x, int cy);

// Colour of the fur cell (col, row) of base colour under the current fur's pattern.
COLORREF patternPixel(int col, int row, COLORREF base);
