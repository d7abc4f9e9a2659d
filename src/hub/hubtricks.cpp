#include "hub/hubtricks.h"

std::vector<mItem> trickMenuItems() { return {}; }
