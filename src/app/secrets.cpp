/*
 * Wraps Windows data protection for the current user, a SHA-256 hex digest through CNG, and the
 * per-user Run entry. The autostart helpers accept either the current or the older value name as
 * enabled. Every write removes the older name, so migrateAutostart only needs to rewrite the entry
 * through setAutostart.
 */
#include "app/secrets.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "app/guard.h"
#include "app/win32.h"

std::wstring autostartRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

const wchar_t* valueName = L"BrelvoDesktopOverlay";
const wchar_t* oldValueName = L"Orvisk";

// This is the shared path for both data-protection calls. Empty input, a failed call and empty
// output all give nullopt. The output buffer is copied into a string and then released with
// LocalFree.
template <class F>
std::optional<std::string> crypt(const std::string& in, F call) {
  if (in.empty()) return std::nullopt;
  DATA_BLOB src{(DWORD)in.size(), (BYTE*)in.data()}, out{};
  if (!call(&src, &out)) return std::nullopt;
  std::string r((const char*)out.pbData, out.cbData);
  LocalFree(out.pbData);
  if (r.empty()) return std::nullopt;
  return r;
}

bool hasValue(HKEY k, const wchar_t* name) {
  return RegQueryValueExW(k, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

std::string sha256Hex(std::string_view data) {
  unsigned char out[32] = {};
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
  NTSTATUS st = BCryptHash(alg, nullptr, 0, (PUCHAR)data.data(), (ULONG)data.size(), out, sizeof out);
  BCryptCloseAlgorithmProvider(alg, 0);
  if (st != 0) return {};
  static const char* hex = "0123456789abcdef";
  std::string s;
  // Each of the 32 digest bytes becomes two hex digits, high nibble first, giving 64 characters;
  // for example, byte 0xa5 gives "a5".
  for (unsigned char b : out) {
    s += hex[b >> 4];
    s += hex[b & 15];
  }
  return s;
}

std::optional<std::string> dpapiProtect(const std::string& plain) {
  return crypt(plain, [](DATA_BLOB* in, DATA_BLOB* out) {
    return CryptProtectData(in, nullptr, nullptr, nullptr, nullptr, 0, out);
  });
}

std::optional<std::string> dpapiUnprotect(const std::string& sealed) {
  return crypt(sealed, [](DATA_BLOB* in, DATA_BLOB* out) {
    return CryptUnprotectData(in, nullptr, nullptr, nullptr, nullptr, 0, out);
  });
}

bool autostartEnabled() {
  HKEY k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, autostartRunKey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  // A value under either name counts as enabled.
  bool on = hasValue(k, valueName) || hasValue(k, oldValueName);
  RegCloseKey(k);
  return on;
}

void migrateAutostart(const std::string& exe) {
  HKEY k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, autostartRunKey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
  bool old = hasValue(k, oldValueName);
  RegCloseKey(k);
  // setAutostart writes the current name and removes the old one in a single pass.
  if (old) setAutostart(true, exe);
}

bool setAutostart(bool on, const std::string& exe) {
  HKEY k;
  LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, autostartRunKey.c_str(), 0, KEY_WRITE, &k);
  if (rc != ERROR_SUCCESS) {
    logf("autostart: Run key not opened (%ld)", rc);
    return false;
  }
  // The old name is removed on every call, whether turning autostart on or off.
  RegDeleteValueW(k, oldValueName);
  if (on) {
    // The path is quoted so that a path with spaces stays one command. The byte size includes the
    // terminating null.
    std::wstring v = L"\"" + u16(exe) + L"\"";
    rc = RegSetValueExW(k, valueName, 0, REG_SZ, (const BYTE*)v.c_str(), DWORD((v.size() + 1) * sizeof(wchar_t)));
  } else {
    rc = RegDeleteValueW(k, valueName);
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;  // already gone
  }
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) logf("autostart: Run value not %s (%ld)", on ? "written" : "removed", rc);
  return rc == ERROR_SUCCESS;
}
