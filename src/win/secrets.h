// The autostart entry.
#pragma once
#include <string>

#include "base/seal.h"

// The per-user Run key holds "BrelvoDesktopOverlay" or the old "Orvisk".
bool autostartEnabled();
// Turns an entry under the old name into the current one.
void migrateAutostart(const std::string& exe);
// The Run key under HKEY_CURRENT_USER; tests point it elsewhere.
extern std::wstring autostartRunKey;
// Writes "\"exe\"" as "BrelvoDesktopOverlay" (on) or removes it (off); always removes "Orvisk".
// False when the key could not be opened or the value not written or removed.
bool setAutostart(bool on, const std::string& exe);
