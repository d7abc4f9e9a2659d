#include "settings/tour.h"

void featTick() {}
void tourPetted() {}
void tourStart(bool) {}
