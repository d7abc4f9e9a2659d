#include "pet/throw.h"

void startGrab() {}
void releaseGrab() {}
void updateThrow() {}
