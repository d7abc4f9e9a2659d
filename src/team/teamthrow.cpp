#include "team/teamthrow.h"

std::string awayAtMate;
std::vector<mItem> awayMenuItems() { return {}; }

void updateAway() {}
