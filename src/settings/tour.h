// The onboarding tour and the checks that run with it every tick.
#pragma once

void featTick();

// The mascot was touched (poked, stroked): the tour's step that waits for it goes on.
void tourPetted();
