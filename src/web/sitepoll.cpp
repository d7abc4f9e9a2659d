#include "web/sitepoll.h"

#include <chrono>
#include <thread>

void sitePollLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void onSiteNotice() {}
