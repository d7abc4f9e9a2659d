// Ed25519 signature checks through libgcrypt: the one piece of public-key crypto the program needs.
#pragma once
#include <string_view>

// Whether sig (64 bytes) is a valid plain Ed25519 signature of msg by the public key pub (32
// bytes). Wrong lengths are false. Any thread.
bool ed25519Verify(std::string_view pub, std::string_view msg, std::string_view sig);
