#include "game/secrets.h"

void secretKey(int) {}
void hubTickSecondly() {}
