#include "web/account.h"

#include <mutex>

#include "base/config.h"
#include "win/secrets.h"
#include "base/text.h"
#include "bridge/remotepc.h"

void accountLoop() {}

std::atomic<uint64_t> playIdentityGen{0};
