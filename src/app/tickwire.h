// The real services of the panel's 250 ms tick and of the animation tick, and the two ticks that
// run with them; the answers the animation tick asks of the floors above the pet, which the root
// wires once at start-up.
#pragma once

#include "overlay/ui.h"
#include "pet/interact.h"

// The program's own services for the animation tick.
animEnv realAnimEnv();
// Advances everything that moves; slows or stops the animation timer.
void onAnimTick();
// Hands the animation tick (pet/interact.h animCalls) what it asks of the floors above.
void wireAnimHooks();

// The program's own services for the panel's tick.
tickEnv realTickEnv();
// The heartbeat: timer 1 of the message window runs it every 250 ms.
void onTick();
