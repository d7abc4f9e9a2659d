#include "settings/tour.h"

void featTick() {}
