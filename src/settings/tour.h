// The checks that run every tick (the shop sign), and the onboarding tour's entry points. The
// tour is not built: it never runs.
#pragma once

// Every tick: the tour's own checks, and the shop sign every 10 s.
void featTick();
// The onboarding-tour step shown; 0 while no tour runs.
int tourStep();

// The mascot was touched (poked, stroked): the tour's step that waits for it goes on.
void tourPetted();

// Starts the tour at its first step (mini: the short one); a running tour starts over.
void tourStart(bool mini);
