/*
 * Quotes one argument so that CommandLineToArgvW and the C runtime read it back unchanged.
 */
#include "win/cmdline.h"

std::wstring quoteArg(const std::wstring& a) {
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
  std::wstring out = L"\"";
  size_t bs = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      bs++;
    } else if (c == L'"') {
      out.append(bs * 2 + 1, L'\\');
      out += c;
      bs = 0;
    } else {
      out.append(bs, L'\\');
      out += c;
      bs = 0;
    }
  }
  // Trailing backslashes are doubled so the closing quote stays a quote; an empty argument becomes
  // "".
  out.append(bs * 2, L'\\');
  return out + L"\"";
}
