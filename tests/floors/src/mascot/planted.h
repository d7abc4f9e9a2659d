// A mascot file that reaches up into the pet on the same floor: the check must name the pet line
// and let the overlay line pass.
#pragma once
#include "overlay/ui.h"
#include "pet/interact.h"
