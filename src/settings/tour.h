// The onboarding tour and the checks that run with it every tick.
#pragma once

// Every tick: the tour's own checks, and the shop sign every 10 s.
void featTick();
// The onboarding-tour step shown; 0 while no tour runs.
int tourStep();

// The mascot was touched (poked, stroked): the tour's step that waits for it goes on.
void tourPetted();

// Starts the tour at its first step (mini: the short one); a running tour starts over.
void tourStart(bool mini);
