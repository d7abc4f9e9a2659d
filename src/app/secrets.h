// Secrets protected for the current Windows user, hashing, and the autostart entry.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// CryptProtectData for the current user; nullopt for empty input or on failure.
std::optional<std::string> dpapiProtect(const std::string& plain);
// CryptUnprotectData; nullopt for empty input, another user's or damaged data.
std::optional<std::string> dpapiUnprotect(const std::string& sealed);

// SHA-256 of the bytes as 64 lower-case hex characters; "" when the system hash fails.
std::string sha256Hex(std::string_view data);

// The per-user Run key holds "BrelvoDesktopOverlay" or the old "Orvisk".
bool autostartEnabled();
// Turns an entry under the old name into the current one.
void migrateAutostart(const std::string& exe);
// The Run key under HKEY_CURRENT_USER; tests point it elsewhere.
extern std::wstring autostartRunKey;
// Writes "\"exe\"" as "BrelvoDesktopOverlay" (on) or removes it (off); always removes "Orvisk".
// False when the key could not be opened or the value not written or removed.
bool setAutostart(bool on, const std::string& exe);
