// A base file that reaches up into the overlay: the floor check must name this line.
#pragma once
#include "base/text.h"
#include "overlay/ui.h"
