#include "base/seal.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

namespace {

template <class F>
std::optional<std::string> crypt(const std::string& in, F call) {
  if (in.empty()) return std::nullopt;
  DATA_BLOB src{(DWORD)in.size(), (BYTE*)in.data()}, out{};
  if (!call(&src, &out)) return std::nullopt;
  std::string r((const char*)out.pbData, out.cbData);
  LocalFree(out.pbData);
  if (r.empty()) return std::nullopt;
  return r;
}

}  // namespace

std::string sha256Hex(std::string_view data) {
  unsigned char out[32] = {};
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
  NTSTATUS st = BCryptHash(alg, nullptr, 0, (PUCHAR)data.data(), (ULONG)data.size(), out, sizeof out);
  BCryptCloseAlgorithmProvider(alg, 0);
  if (st != 0) return {};
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned char b : out) {
    s += hex[b >> 4];
    s += hex[b & 15];
  }
  return s;
}

std::optional<std::string> dpapiProtect(const std::string& plain) {
  return crypt(plain, [](DATA_BLOB* in, DATA_BLOB* out) {
    return CryptProtectData(in, nullptr, nullptr, nullptr, nullptr, 0, out);
  });
}

std::optional<std::string> dpapiUnprotect(const std::string& sealed) {
  return crypt(sealed, [](DATA_BLOB* in, DATA_BLOB* out) {
    return CryptUnprotectData(in, nullptr, nullptr, nullptr, nullptr, 0, out);
  });
}

