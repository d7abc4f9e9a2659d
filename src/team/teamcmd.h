// Pet commands of team mates.
#pragma once

// Carries out the queued pet commands in order.
void runPetCmds();
