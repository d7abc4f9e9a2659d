#include "game/secrets.h"

void secretKey(int) {}
void hubTickSecondly() {}
void secretPoke() {}
void secretPet() {}
void emoteShownByPet() {}
void secretSpinTrack(int, int) {}
