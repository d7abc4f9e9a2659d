#include "team/teamboard.h"

int renderTeamBar(const painter&, int, int, int) { return 0; }
std::vector<mItem> boardMenuItems() { return {}; }
