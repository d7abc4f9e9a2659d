// The mascot's room: wallpaper and flooring tiles, furniture pieces with their animated details, and
// growing plants. Pure functions of the item, the growth stage and the animation time.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "itemart/db.h"

namespace itemart {

// A drawn room piece: its pixels (details may stick out) and its size in pixels.
struct roomPiece {
  std::vector<P> px;
  int64_t w = 0, h = 0;
};

// Growing plants: the fourteen template names, and the six that plant2 draws.
bool isPlantTpl(std::string_view tpl);
bool isPlant2Tpl(std::string_view tpl);
// A plant in its pot on a 10 x 16 canvas; the stage is clamped to 1..4.
roomPiece renderPlant(const Item& it, int stage, double t);
// Appends rose, bamboo, mushrooms, crystal, flytrap or lavender of the stage; other names add nothing.
std::vector<P> plant2(const Item& it, std::vector<P> px, int stage, bool sway, double t);

// The colour of a wallpaper or flooring item at pixel (x, y); negative cells count as 0.
uint32_t RoomTile(const Item& it, int64_t x, int64_t y);
// Screens, neon, clock, aquarium, lava lamp, fireplace and candles.
std::vector<P> roomExtras(const Item& it, std::vector<P> px, double t);
// The further animated details (bubbles, flames, the sky window and the rest).
std::vector<P> roomExtras2(const Item& it, std::vector<P> px, double t);
// Bob, rainbow, glow, sparkle, then the pixel and surround effects, by the item's animation names.
std::vector<P> roomAnim(const Item& it, std::vector<P> px, double t);

// One room item as a piece: a plant, its own rows, a sample tile or a template piece. Null or an
// unknown template gives nothing of size 0 x 0.
roomPiece RenderRoom(const Item* it, int stage, double t);
struct cellsWH {
  int64_t w = 1, h = 1;
  bool operator==(const cellsWH&) const = default;
};
// The piece's size in 8-pixel grid cells, at least one by one.
cellsWH RoomCells(const Item* it);

}  // namespace itemart
