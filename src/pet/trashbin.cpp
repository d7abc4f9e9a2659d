#include "pet/trashbin.h"

RECT binRect{};

bool locateRecycleBin() { return false; }
void startBinGag() {}
void updateBinGag() {}
bool binGagActive() { return false; }
void drawBinHat(HDC, POINT, int) {}
