// Room furniture: the pieces, rugs and wall hangings of the mascot's room, and its tile patterns.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace itemart {

// One room template in the piece's own cells (origin at its top-left character).
struct roomTpl {
  std::vector<std::string> rows;  // all of one length; empty for "wallpaper" and "flooring"
  std::string place;              // "floor", "wall", "rug", "wallpaper" or "flooring"
  int accX = -1, accY = 0;        // accessory anchor from the top-left character; accX < 0: none
};

using roomTable = std::map<std::string, roomTpl, std::less<>>;

// By template name ("room_tv"). Built on first use and read-only afterwards, so any thread may
// read it; a name it lacks is simply not there.
const roomTable& roomTpls();

}  // namespace itemart
