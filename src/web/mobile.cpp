#include "web/mobile.h"

#include <chrono>
#include <thread>

void mobileLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

// Nothing to show until the phone link exists.
void secMobile(pagePainter&) {}
