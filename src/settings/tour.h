// The onboarding tour and the checks that run with it every tick.
#pragma once

void featTick();

// The mascot was touched (poked, stroked): the tour's step that waits for it goes on.
void tourPetted();

// Starts the tour at its first step (mini: the short one); a running tour starts over.
void tourStart(bool mini);
