/*
 * Derives a stable 32-hex-character device id from the Windows machine GUID, falling back to the
 * configuration folder's path, and caches it for the run.
 */
#include "win/device.h"

#include <windows.h>

#include <mutex>

#include "base/config.h"
#include "base/seal.h"
#include "base/text.h"
#include "base/wide.h"

std::string windowsMachineGuid() {
  wchar_t buf[128];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", RRF_RT_REG_SZ, nullptr,
                   buf, &size) != ERROR_SUCCESS)
    return {};
  size_t n = size / sizeof(wchar_t);
  while (n > 0 && buf[n - 1] == 0) n--;
  return u8(std::wstring_view(buf, n));
}

std::string deviceIDOf(const std::string& machineGuid, const std::string& configFolder) {
  // Lower-casing makes the same GUID or path in another case give the same id.
  const std::string& from = machineGuid.empty() ? configFolder : machineGuid;
  std::string h = sha256Hex("pemmi|" + lowerText(from));
  return h.size() == 64 ? h.substr(0, 32) : std::string(32, '0');
}

std::string deviceID() {
  static std::once_flag once;
  static std::string id;
  // call_once makes concurrent first callers wait for a single computation.
  std::call_once(once, [] { id = deviceIDOf(windowsMachineGuid(), configDir()); });
  return id;
}

