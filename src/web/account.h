// The account with the maker's web service.
#pragma once
#include <string>

// 32 lower-case hex characters derived from the machine GUID; the same on every start.
std::string deviceID();
// The task "account". Never returns.
void accountLoop();
