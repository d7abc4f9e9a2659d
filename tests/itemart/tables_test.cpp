// The built-in template tables: their shape rules and their contact sheets.
#include <gtest/gtest.h>

#include <optional>

#include "itemart/bodies.h"
#include "sheet.h"

using namespace itemart;

namespace {

// Body letters in the default body colours.
std::optional<uint32_t> bodyColor(unsigned char ch) {
  switch (ch) {
    case '#': return 0x3FC1BF;
    case 'D': return 0x248280;
    case 'w': return 0xBEF0EE;
    case 'p': return 0xF696A0;
    case 'k': return 0x123234;
    case 'o': return 0xFAFAFA;
    case 'r': return 0xE6505A;
    case 'y': return 0xFACD46;
    default: return std::nullopt;
  }
}

// The eyes and mouth drawn over every body.
const int faceCells[][2] = {{4, 4}, {5, 4}, {4, 5}, {5, 5}, {9, 4}, {10, 4}, {9, 5}, {10, 5}, {6, 7}, {7, 8}, {8, 7}};

sheet::Tile bodyTile(const std::string& key, const std::vector<std::string>& rows) {
  auto t = sheet::fromRows(key, rows, [](unsigned char ch, int, int, int) { return bodyColor(ch); });
  for (const auto& f : faceCells) t.px.push_back({f[0], f[1], 0x123234});
  return t;
}

}  // namespace

TEST(BodySheet, MatchesReference) {
  std::vector<sheet::Tile> tiles;
  for (const auto& [key, rows] : bodyTpls()) tiles.push_back(bodyTile(key, rows));
  EXPECT_TRUE(sheet::matchesGolden("bodies", tiles));
}
