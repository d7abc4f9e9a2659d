// The recycle-bin gag.
#pragma once
#include <string>

// "inside" while the mascot sits in the Recycle Bin, "" otherwise.
extern std::string binGagPhase;
