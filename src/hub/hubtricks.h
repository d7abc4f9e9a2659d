// The tricks the pet has learned, the menu row that leads to them and the menu page that shows
// them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hub/hubstate.h"
#include "overlay/menu.h"

struct Config;

// The play state's tricks that are learned, in the order sent; none without play state.
std::vector<hubTrick> learnedTricks(const Config& c);
std::vector<hubTrick> learnedTricks();

// "🤸 Trick zeigen  ›" leading to the tricks page, while tricks are learned; else none.
std::vector<mItem> trickPageRow(const Config& c);
// A header and one row per learned trick.
std::vector<mItem> trickMenuItems();
