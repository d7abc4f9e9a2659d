#include "mascot/pet.h"

void syncPetMode() {}
POINT petOverlayPos(int, int) { return POINT{0, 0}; }
