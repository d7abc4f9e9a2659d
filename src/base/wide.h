// UTF-8 inside, UTF-16 at the Windows calls.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 at Windows calls; invalid input is replaced, never thrown.
std::wstring u16(std::string_view s);
std::string u8(std::wstring_view s);
// Text in the system's ANSI code page (a file saved by an older editor) as UTF-8.
std::string fromCodePage(std::string_view s);
// An environment variable as UTF-8; "" when unset. Sees SetEnvironmentVariableW, unlike the CRT's copy.
std::string envVar(const wchar_t* name);
// Set only by the tests (ORVISK_TEST=1): the seams they steer the program through are read only then.
bool testSwitchOn();

// A NUL-terminated UTF-16 copy for a Windows call, or nullopt when the text holds a NUL
// (Windows would silently cut it there).
std::optional<std::wstring> u16z(std::string_view s);

// Copies s with its NUL into a fixed field of cap units; a longer text keeps cap-1 units and a
// NUL; the rest of the field is left as it was. A text that holds a NUL copies nothing.
void copyU16(wchar_t* field, size_t cap, std::string_view s);
template <size_t N> void copyU16(wchar_t (&field)[N], std::string_view s) { copyU16(field, N, s); }
