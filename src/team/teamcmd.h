// Pet commands of team mates.
#pragma once

// Carries out the queued pet commands in order.
void runPetCmds();

#include "team/teamthrow.h"
#include "team/teamwin.h"
