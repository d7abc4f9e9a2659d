/*
 * Checks Ed25519 signatures with libgcrypt. A one-time library setup guards each call. The key,
 * the message and the signature each go into a libgcrypt S-expression, which sexp releases on
 * every return path.
 */
#include "base/ed25519.h"

#include <gcrypt.h>


namespace {

// libgcrypt wants its version check before the first use; verifying needs no secure memory.
bool gcryptReady() {
  // A function-local static runs the setup once, even when first calls race, and a failed version
  // check stays false from then on.
  static const bool ok = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ok;
}

struct sexp {
  gcry_sexp_t s = nullptr;
  ~sexp() { gcry_sexp_release(s); }
};

}  // namespace

bool ed25519Verify(std::string_view pub, std::string_view msg, std::string_view sig) {
  if (pub.size() != 32 || sig.size() != 64 || !gcryptReady()) return false;
  sexp key, data, signature;
  if (gcry_sexp_build(&key.s, nullptr, "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))", int(pub.size()),
                      pub.data()))
    return false;
  if (gcry_sexp_build(&data.s, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))", int(msg.size()),
                      msg.data()))
    return false;
  // The 64-byte signature splits into r (its first 32 bytes) and s (its last 32).
  if (gcry_sexp_build(&signature.s, nullptr, "(sig-val(eddsa(r %b)(s %b)))", 32, sig.data(), 32, sig.data() + 32))
    return false;
  return gcry_pk_verify(signature.s, data.s, key.s) == 0;
}
