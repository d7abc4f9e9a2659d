// The recycle-bin gag.
#pragma once
#include <string>

// "inside" while the mascot sits in the Recycle Bin, "" otherwise.
extern std::string binGagPhase;

// Per frame: the recycle-bin gag. Whether it runs or its paper ball still shows.
void updateBinGag();
bool binGagActive();
