// Command lines of the processes the program starts.
#pragma once
#include <string>

// One argument quoted for CommandLineToArgvW / the C runtime.
std::wstring quoteArg(const std::wstring& a);
