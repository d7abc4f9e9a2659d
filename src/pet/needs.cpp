#include "pet/needs.h"

void needsTick() {}

bool napping() { return false; }
void needsFun(int) {}
void startSpin() {}
void coinPop(int64_t) {}
