#include "web/account.h"

#include <mutex>
#include <thread>

#include "base/config.h"
#include "win/secrets.h"
#include "base/text.h"
#include "bridge/remotepc.h"

void accountLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

std::atomic<uint64_t> playIdentityGen{0};
