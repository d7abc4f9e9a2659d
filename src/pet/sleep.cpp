#include "pet/sleep.h"

void drawZzz(HDC, int, int, int) {}
int sleepBadge(const painter&, int, int, const std::string&) { return 0; }
