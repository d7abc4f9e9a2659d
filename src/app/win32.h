// Win32 helpers shared by every window of the program.
#pragma once
#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 at Windows calls; invalid input is replaced, never thrown.
std::wstring u16(std::string_view s);
std::string u8(std::wstring_view s);
