// Pet commands of team mates. Team play is not built: none arrive.
#pragma once

// Carries out the queued pet commands in order.
void runPetCmds();

#include "team/teamthrow.h"
#include "team/teamwin.h"
