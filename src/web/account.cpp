#include "web/account.h"

#include <thread>

std::string deviceID() { return std::string(32, '0'); }
void accountLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

std::atomic<uint64_t> playIdentityGen{0};
