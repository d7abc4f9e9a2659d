#include "team/teamthrow.h"

std::string awayAtMate;
