#include "web/mobile.h"

void mobileLoop() {}

// Nothing to show until the phone link exists.
void secMobile(pagePainter&) {}
