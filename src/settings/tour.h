// The onboarding tour and the checks that run with it every tick.
#pragma once

void featTick();
