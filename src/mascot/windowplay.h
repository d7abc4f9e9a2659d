// The mascot playing on other windows.
#pragma once
#include <string>

// "climb", "hang", "perch", "move", "fall"; "" when none.
extern std::string winPlayMode;

// Per frame: the window play.
void updateWindowPlay();
