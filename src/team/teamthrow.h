// The own mascot sent or thrown to a team mate.
#pragma once
#include <string>
#include <vector>

#include "mascot/state.h"
#include "overlay/menu.h"

// The team mate whose screen the mascot is on, "" at home (kept in the mascot's record).
inline std::string& awayAtMate = mascot.awayAt;
// While the own mascot is away at a team mate: a header and the rows to call it back.
std::vector<mItem> awayMenuItems();

// Per frame: the own mascot away at a team mate.
void updateAway();
