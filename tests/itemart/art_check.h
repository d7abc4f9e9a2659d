// Checks on hand-drawn letter rows shared by the template table and catalogue tests.
#pragma once
#include <string>
#include <vector>

namespace artcheck {

// Drawn cells ("x,y") with no drawn neighbour: they read as dirt, not as part of the drawing.
inline std::vector<std::string> strayCells(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  auto drawn = [&](int x, int y) {
    return y >= 0 && y < int(rows.size()) && x >= 0 && x < int(rows[y].size()) && rows[y][x] != '.';
  };
  for (int y = 0; y < int(rows.size()); y++)
    for (int x = 0; x < int(rows[y].size()); x++) {
      if (!drawn(x, y)) continue;
      bool alone = true;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          if ((dx || dy) && drawn(x + dx, y + dy)) alone = false;
      if (alone) out.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  return out;
}

// Whether a drawn cell lies within one cell of (x, y): an icon of three by three centred there
// overlaps the drawing.
inline bool touchesDrawing(const std::vector<std::string>& rows, int x, int y) {
  for (int j = y - 1; j <= y + 1; j++)
    for (int i = x - 1; i <= x + 1; i++)
      if (j >= 0 && j < int(rows.size()) && i >= 0 && i < int(rows[size_t(j)].size()) &&
          rows[size_t(j)][size_t(i)] != '.')
        return true;
  return false;
}

// The mouth cells every body draws (x, y); a neck piece painted over them hides the face.
inline constexpr int kMouth[3][2] = {{6, 7}, {7, 8}, {8, 7}};

// Mouth cells that rows placed with their top-left cell at (ox, oy) paint over, as "x,y".
inline std::vector<std::string> mouthCovered(const std::vector<std::string>& rows, int ox, int oy) {
  std::vector<std::string> out;
  for (const auto& m : kMouth) {
    int k = m[0] - ox, j = m[1] - oy;
    if (j >= 0 && j < int(rows.size()) && k >= 0 && k < int(rows[size_t(j)].size()) && rows[size_t(j)][size_t(k)] != '.')
      out.push_back(std::to_string(m[0]) + "," + std::to_string(m[1]));
  }
  return out;
}

}  // namespace artcheck
