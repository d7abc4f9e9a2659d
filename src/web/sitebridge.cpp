#include "web/sitebridge.h"

#include <chrono>
#include <thread>

void siteBridge() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void runBridgeEvents() {}
