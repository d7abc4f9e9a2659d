// The account with the maker's web service: the play identity's generation. The account's own
// background work is not built.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "win/device.h"

// The account's background work. Not built: returns at once.
void accountLoop();
// Raised whenever the play identity is replaced (sign-in, sign-out); replies for an older one are dropped.
extern std::atomic<uint64_t> playIdentityGen;
