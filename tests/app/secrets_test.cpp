/*
 * Tests the DPAPI wrappers and the autostart Run-key helpers. Sealing must change the bytes and
 * unsealing must give them back exactly, while empty, cut or unsealed input gives no value. Each
 * autostart test points autostartRunKey at a registry key named after the process id through
 * TestRunKey, whose destructor deletes that key and restores the previous path.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "win/secrets.h"
#include "win/win32.h"

TEST(Dpapi, RoundTripAndEmpty) {
  // The third text is built with an explicit length of 6 so its embedded NULs are kept; the
  // 5000-byte text covers long input.
  static const std::string texts[] = {"a", "geheimes Token ✔", std::string("\0bin\xff\x00", 6), std::string(5000, 'k')};
  for (auto& t : texts) {
    auto sealed = dpapiProtect(t);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_NE(*sealed, t);
    auto plain = dpapiUnprotect(*sealed);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, t);
  }
  EXPECT_FALSE(dpapiProtect("").has_value());
  EXPECT_FALSE(dpapiUnprotect("").has_value());
}

TEST(Dpapi, DamagedDataGivesNothing) {
  auto sealed = dpapiProtect("token");
  ASSERT_TRUE(sealed);
  // Half of a sealed blob must be refused outright, not unsealed into part of the token.
  EXPECT_FALSE(dpapiUnprotect(sealed->substr(0, sealed->size() / 2)).has_value());
  EXPECT_FALSE(dpapiUnprotect("not protected at all").has_value());
}

namespace {

// The Run key of these tests lives in a key of its own, removed afterwards.
struct TestRunKey {
  std::wstring saved = autostartRunKey;
  std::wstring key = L"Software\\OrviskTest\\Run" + std::to_wstring(GetCurrentProcessId());
  TestRunKey() {
    HKEY k;
    RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegCloseKey(k);
    autostartRunKey = key;
  }
  ~TestRunKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    autostartRunKey = saved;
  }
  void set(const wchar_t* name, const std::wstring& v) {
    HKEY k;
    RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &k);
    // The byte count includes the terminating NUL: for L"x" it is (1 + 1) * 2 = 4.
    RegSetValueExW(k, name, 0, REG_SZ, (const BYTE*)v.c_str(), DWORD((v.size() + 1) * 2));
    RegCloseKey(k);
  }
  std::optional<std::wstring> get(const wchar_t* name) {
    wchar_t buf[1024];
    DWORD size = sizeof buf, type = 0;
    HKEY k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    LONG r = RegQueryValueExW(k, name, nullptr, &type, (BYTE*)buf, &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS) return std::nullopt;
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_EQ(size % 2, 0u);
    // size is in bytes, so size / 2 - 1 indexes the last wide character.
    EXPECT_EQ(buf[size / 2 - 1], L'\0') << "the NUL is counted in the size";
    return std::wstring(buf);
  }
};

}  // namespace

TEST(Autostart, OldValueIsMigrated) {
  TestRunKey run;
  run.set(L"Orvisk", L"C:\\old\\orvisk.exe");
  EXPECT_TRUE(autostartEnabled());
  // Migration removes the "Orvisk" value and writes the new name with the path in quotes.
  migrateAutostart("C:\\Program Files\\Orvisk\\orvisk.exe");
  EXPECT_FALSE(run.get(L"Orvisk"));
  EXPECT_EQ(run.get(L"BrelvoDesktopOverlay"), L"\"C:\\Program Files\\Orvisk\\orvisk.exe\"");
  EXPECT_TRUE(autostartEnabled());
}

TEST(Autostart, SwitchOnAndOff) {
  TestRunKey run;
  EXPECT_FALSE(autostartEnabled());
  migrateAutostart("C:\\a.exe");  // nothing old: nothing written
  EXPECT_FALSE(run.get(L"BrelvoDesktopOverlay"));
  setAutostart(true, "C:\\a b\\ü.exe");
  EXPECT_EQ(run.get(L"BrelvoDesktopOverlay"), L"\"C:\\a b\\\u00fc.exe\"");
  // Switching off must also remove an old-name value left in the key.
  run.set(L"Orvisk", L"x");
  setAutostart(false, "C:\\a b\\ü.exe");
  EXPECT_FALSE(run.get(L"BrelvoDesktopOverlay"));
  EXPECT_FALSE(run.get(L"Orvisk"));
  EXPECT_FALSE(autostartEnabled());
}
