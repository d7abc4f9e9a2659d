#include "mascot/pet.h"

void syncPetMode() {}
POINT petOverlayPos(int, int) { return POINT{0, 0}; }

void updatePet() {}
bool petIdle() { return false; }
