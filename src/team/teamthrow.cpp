#include "team/teamthrow.h"

std::vector<mItem> awayMenuItems() { return {}; }

// Neutral until team play: no team mate takes the mascot.
std::string trajText(double, double, double) { return ""; }
bool tryTeamThrowTraj(bool, const std::string&) { return false; }

void updateAway() {}
