// The own mascot sent or thrown to a team mate.
#pragma once
#include <string>

// The team mate whose screen the mascot is on, "" at home.
extern std::string awayAtMate;
