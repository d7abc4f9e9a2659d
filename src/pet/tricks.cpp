#include "pet/tricks.h"

bool trickActive() { return false; }
void drawTrickFrame(HDC, int, int, int) {}
