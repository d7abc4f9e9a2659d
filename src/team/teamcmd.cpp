#include "team/teamcmd.h"

void runPetCmds() {}

