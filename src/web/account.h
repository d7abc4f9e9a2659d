// The account with the maker's web service.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// 32 lower-case hex characters derived from the machine GUID; the same on every start. Computed
// once per run, whichever thread asks first.
std::string deviceID();
// The first 16 bytes of SHA-256("pemmi|" + the lower-cased GUID, or the configuration folder's
// path when there is no GUID) as hex.
std::string deviceIDOf(const std::string& machineGuid, const std::string& configFolder);
// The task "account". Never returns.
void accountLoop();
// Raised whenever the play identity is replaced (sign-in, sign-out); replies for an older one are dropped.
extern std::atomic<uint64_t> playIdentityGen;
