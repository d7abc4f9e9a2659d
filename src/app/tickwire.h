// The real services of the animation tick, and the tick that runs with them; the answers the tick
// asks of the floors above the pet. The root wires them once at start-up.
#pragma once

#include "pet/interact.h"

// The program's own services for the animation tick.
animEnv realAnimEnv();
// Advances everything that moves; slows or stops the animation timer.
void onAnimTick();
// Hands the animation tick (pet/interact.h animCalls) what it asks of the floors above.
void wireAnimHooks();
