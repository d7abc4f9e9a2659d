#include "mascot/deco.h"

void drawDeco(HDC, int, int) {}
bool decoActive() { return false; }
