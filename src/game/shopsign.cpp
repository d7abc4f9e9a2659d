#include "game/shopsign.h"

std::vector<mItem> shopSignMenuItems() { return {}; }
