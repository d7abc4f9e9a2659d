// The tricks page of the menu.
#pragma once
#include <vector>

#include "overlay/menu.h"

// A header and one row per learned trick.
std::vector<mItem> trickMenuItems();
