// Checks on hand-drawn letter rows shared by the template table tests.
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

}  // namespace artcheck
