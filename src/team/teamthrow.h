// The own mascot sent or thrown to a team mate. Team play is not built: no team mate takes it, so
// it is never away.
#pragma once
#include <string>
#include <vector>

#include "mascot/state.h"
#include "overlay/menu.h"

// While the own mascot is away at a team mate: a header and the rows to call it back.
std::vector<mItem> awayMenuItems();

// The flight of a mascot thrown past the screen's edge, for the receiving screen:
// "|t:%.3f,%.3f,%.3f" (height fraction of centreY in the panel monitor's work area, and the
// speeds as fractions of that area per second); empty when the area is empty.
std::string trajText(double centreY, double vx, double vy);
// Hands the flying mascot to a team mate on the left or right; true when it left.
bool tryTeamThrowTraj(bool toLeft, const std::string& traj);

// Per frame: the own mascot away at a team mate.
void updateAway();
