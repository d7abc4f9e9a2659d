// A header that hides an include below its declarations: the check must name that line.
#pragma once

int lateCount();
#include "pet/interact.h"
