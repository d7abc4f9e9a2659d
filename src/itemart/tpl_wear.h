// Wearable templates and the small accessory icons drawn at a template's anchor.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "itemart/bodies.h"

namespace itemart {

// One wearable drawing in body-sprite cells. Every row of rows (and of front) has the same length.
struct spriteTpl {
  std::vector<std::string> rows;
  int ox = 0, oy = 0;              // body cell of the top-left character
  int accX = -1, accY = 0;         // accessory anchor from the top-left character; accX < 0: none
  std::vector<std::string> front;  // back templates only: drawn in front of the body at (ox, oy)
  bool mirror = false;             // back templates only: rows are one wing, drawn on both sides
};

using tplTable = std::map<std::string, spriteTpl, std::less<>>;

// By template key ("hat_tophat"). Built on first use and read-only afterwards, so any thread may
// read them; a key a table lacks is simply not there.
const tplTable& hatTpls();
const tplTable& neckTpls();
const tplTable& faceTpls();
const tplTable& backTpls();

// Accessory icons by name: rows of colour letters. Built on first use, read-only afterwards.
const rowsTable& accTpls();

}  // namespace itemart
