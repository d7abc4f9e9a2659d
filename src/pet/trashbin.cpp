#include "pet/trashbin.h"

std::string binGagPhase;

void updateBinGag() {}
bool binGagActive() { return false; }
void drawBinHat(HDC, POINT, int) {}
