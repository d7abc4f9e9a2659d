/*
 * Reads and writes the per-user Run entry that starts the program at logon, under the current
 * value name, and moves an entry found under the old name over to the current one.
 */
#include "win/secrets.h"

#include <windows.h>

#include "win/guard.h"
#include "win/win32.h"

std::wstring autostartRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

const wchar_t* valueName = L"BrelvoDesktopOverlay";
const wchar_t* oldValueName = L"Orvisk";

// With no data buffer, the query only tells whether the value exists.
bool hasValue(HKEY k, const wchar_t* name) {
  return RegQueryValueExW(k, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

bool autostartEnabled() {
  HKEY k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, autostartRunKey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  bool on = hasValue(k, valueName) || hasValue(k, oldValueName);
  RegCloseKey(k);
  return on;
}

void migrateAutostart(const std::string& exe) {
  HKEY k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, autostartRunKey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
  bool old = hasValue(k, oldValueName);
  RegCloseKey(k);
  // setAutostart writes the current value and removes the old one, so this runs only while the old
  // name is still present.
  if (old) setAutostart(true, exe);
}

bool setAutostart(bool on, const std::string& exe) {
  HKEY k;
  LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, autostartRunKey.c_str(), 0, KEY_WRITE, &k);
  if (rc != ERROR_SUCCESS) {
    logf("autostart: Run key not opened (%ld)", rc);
    return false;
  }
  RegDeleteValueW(k, oldValueName);
  if (on) {
    // The path is quoted so that a path with blanks still starts the whole file; the size written
    // includes the terminating null.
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
