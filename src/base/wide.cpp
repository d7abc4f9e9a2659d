/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page with the Win32 conversion calls. Each
 * conversion first asks for the needed length, then fills a buffer of that size. It also reads
 * environment variables through the wide API and copies text into fixed wide fields.
 */
#include "base/wide.h"

#include <windows.h>

#include <algorithm>

std::wstring u16(std::string_view s) {
  // Empty input returns early; a zero length would make the sizing call fail.
  if (s.empty()) return {};
  // With a null buffer the call returns only the number of UTF-16 units needed.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), w.data(), n);
  return w;
}

std::string u8(std::wstring_view w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), s.data(), n, nullptr, nullptr);
  return s;
}

std::string fromCodePage(std::string_view s) {
  if (s.empty()) return {};
  // The text goes through UTF-16 first, then u8 turns it into UTF-8.
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), w.data(), n);
  return u8(w);
}

std::string envVar(const wchar_t* name) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring w(n, L'\0');
  DWORD got = GetEnvironmentVariableW(name, w.data(), n);
  // A result at or above n means the value grew between the two calls; it is then treated as
  // unset.
  if (got == 0 || got >= n) return {};
  w.resize(got);
  return u8(w);
}

bool testSwitchOn() {
  // Read once per process, so a later change to the variable is not seen.
  static const bool on = envVar(L"ORVISK_TEST") == "1";
  return on;
}

std::optional<std::wstring> u16z(std::string_view s) {
  if (s.find('\0') != std::string_view::npos) return std::nullopt;
  return u16(s);
}

void copyU16(wchar_t* field, size_t cap, std::string_view s) {
  if (!field || cap == 0) return;
  auto w = u16z(s);
  if (!w) return;
  // Example: with cap 4, "abcdef" stores "abc" and a NUL.
  if (w->size() + 1 > cap) {
    std::copy_n(w->data(), cap - 1, field);
    field[cap - 1] = 0;
  } else {
    std::copy(w->begin(), w->end(), field);
    field[w->size()] = 0;
  }
}
