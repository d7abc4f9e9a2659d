#include "settings/tour.h"

void featTick() {}
void tourPetted() {}
