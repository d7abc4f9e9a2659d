#include "team/teamthrow.h"

std::vector<mItem> awayMenuItems() { return {}; }

void updateAway() {}
