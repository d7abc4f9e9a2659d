// The pet's own menu rows and the news sign, and the rules behind them without a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mascot/physwalk.h"

// The sign lines of release notes: each cut at its first separator past byte 12, a leading
// "Behoben: " dropped, shortened, "• " in front; at most four, lines that come to nothing skipped.
std::vector<std::string> newsSignLines(const std::vector<std::string>& notes);

// Where the pet walks to come to the cursor: below it on the floor of the work area, its window
// kept margin inside the area's sides.
pxPoint comeHereTarget(const pxRect& work, int32_t cursorX, int32_t walkerW, int32_t walkerH, int32_t margin);

// The pet walks to the mouse (two rows of the menu); ignored while it walks, flies or is held.
void petComeHere();
