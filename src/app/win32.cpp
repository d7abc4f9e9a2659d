/*
 * Converts UTF-8 to UTF-16 and back with the Win32 conversion calls.
 */
#include "app/win32.h"

#include <windows.h>

std::wstring u16(std::string_view s) {
  if (s.empty()) return {};
  // A null buffer makes the call return only the needed length, which sizes the string the second
  // call fills.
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
