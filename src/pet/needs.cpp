#include "pet/needs.h"

void needsTick() {}
