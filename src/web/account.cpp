#include "web/account.h"

#include <mutex>
#include <thread>

#include "app/config.h"
#include "app/secrets.h"
#include "app/text.h"
#include "bridge/remotepc.h"

std::string deviceIDOf(const std::string& machineGuid, const std::string& configFolder) {
  const std::string& from = machineGuid.empty() ? configFolder : machineGuid;
  std::string h = sha256Hex("pemmi|" + lowerText(from));
  return h.size() == 64 ? h.substr(0, 32) : std::string(32, '0');
}

std::string deviceID() {
  static std::once_flag once;
  static std::string id;
  std::call_once(once, [] { id = deviceIDOf(windowsMachineGuid(), configDir()); });
  return id;
}

void accountLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

std::atomic<uint64_t> playIdentityGen{0};
