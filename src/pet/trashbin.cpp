#include "pet/trashbin.h"

void updateBinGag() {}
bool binGagActive() { return false; }
void drawBinHat(HDC, POINT, int) {}
