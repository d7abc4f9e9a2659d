// Contact sheets: many small drawings at 8x on one labelled PNG, compared with a reference picture
// under tests/golden/itemart/ so a person reviews the art by opening a few files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "itemart/db.h"

namespace sheet {

// One drawing and the name printed under it. Pixels are cells; negative cells are fine.
struct Tile {
  std::string label;
  std::vector<itemart::P> px;
};

// Colour of one letter at column x, row y of a picture of n rows; nothing when not drawn.
using Colorer = std::function<std::optional<uint32_t>(unsigned char ch, int x, int y, int n)>;

// A picture of colour letters drawn the way an item with that palette draws it (animation time 0).
Tile fromRows(const std::string& label, const std::vector<std::string>& rows, const itemart::Item& palette);
Tile fromRows(const std::string& label, const std::vector<std::string>& rows, const Colorer& color);

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

// Lays the tiles out in rows, each drawing on a light checker of its cells, the label below it.
Image render(const std::vector<Tile>& tiles, int scale = 8);

// Renders the sheet, writes it as <build>/sheets/<name>.png and compares it with
// tests/golden/itemart/<name>.png. ORVISK_UPDATE_GOLDEN=1 rewrites the reference instead; without
// it a missing or different reference fails.
::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<Tile>& tiles);

// Source and build folders of this build, as the running program sees them.
std::string sourcePath(const std::string& rel);
std::string buildPath(const std::string& rel);

}  // namespace sheet
