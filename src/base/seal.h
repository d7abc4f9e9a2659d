// Secrets sealed for the current Windows user (config.json keeps them sealed), and hashing.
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
