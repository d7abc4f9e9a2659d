// A mascot file that reaches up into the pet: the floor check must name the pet line and let the
// base line pass.
#pragma once
#include "base/text.h"
#include "pet/interact.h"
