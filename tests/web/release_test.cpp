// The release record and the check that a release is genuine: every field is in the signed
// message, the signature is unpadded base64url over exactly those bytes, and the installer comes
// only from blob storage over https. Signatures are made by sign_release.py with a test key;
// the Ed25519 path is also held against the test vectors of RFC 8032.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "base/ed25519.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "web/release.h"

namespace {

// Signatures made outside the test by the test key, keyed by the exact signed message.
const std::map<std::string, std::string>& signatures() {
  static const std::map<std::string, std::string> m = {
#include "release_sigs.inc"
  };
  return m;
}

// A message with no entry fails the test and yields an empty signature. A new row with resign
// therefore needs its message added to the included table.
std::string sigOf(const std::string& message) {
  auto it = signatures().find(message);
  EXPECT_NE(it, signatures().end()) << "no test signature for " << message;
  return it == signatures().end() ? "" : it->second;
}

const char* kSha = "3b7e0c2a9f41d85e6c0b7a2d19f4e8c5a1b3d7f9e2c4a6b8d0f1e3c5a7b9d2f4";
const char* kUrl = "https://dl7.public.blob.brelvo-storage.app/releases/BrelvoDesktopOverlay-Setup-v0.9.1.exe";

// The test public key is decoded from base64 (empty if it does not decode), paired with the blob
// host suffix including its leading dot.
releaseTrust testTrust() { return {unbase64(RELEASE_TEST_KEY).value_or(""), ".public.blob.brelvo-storage.app"}; }

// Every field is valid and signed over releaseMessage. Each VerifyTable row changes a fresh copy
// of this record.
siteRelease good() {
  siteRelease r;
  r.tag = "v0.9.1";
  r.sha256 = kSha;
  r.size = 123456;
  r.url = kUrl;
  r.sig = sigOf(releaseMessage(r));
  return r;
}

// Two hex digits make one byte, and an odd last digit is ignored.
std::string hexBytes(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}

TEST(Release, SignedMessageCarriesEveryField) {
  siteRelease r = good();
  r.sha256 = upper(kSha);
  // Tag, sha256, size and url are joined with "|" in that order. The sha is lower-cased first,
  // which is why an upper-case sha still matches a signature made over lower case.
  EXPECT_EQ(releaseMessage(r), std::string("v0.9.1|") + kSha + "|123456|" + kUrl);
}

TEST(Release, VerifyTable) {
  using edit = std::function<void(siteRelease&)>;
  // Each row changes the good release; resign: the changed record is signed again (a well-signed
  // record that breaks a rule), otherwise it keeps the good record's signature.
  struct {
    const char* name;
    edit change;
    bool resign;
    // This is the name releaseFault gives for the failed check, or empty when the record passes. A
    // tag needs a leading v and three numbers, a two-digit patch included. sha256 needs 64
    // characters and size must be above 0. The url must be https on a host that ends in the suffix
    // with its dot, has something before that dot and no user part, though a port is allowed.
    const char* fault;
  } cases[] = {
      {"good", [](siteRelease&) {}, false, ""},
      {"tag with a two-digit patch", [](siteRelease& r) { r.tag = "v0.9.10"; }, true, ""},
      {"tag of two numbers", [](siteRelease& r) { r.tag = "v0.9"; }, true, "tag"},
      {"tag without v", [](siteRelease& r) { r.tag = "0.9.1"; }, true, "tag"},
      {"upper-case sha, signed in lower case", [](siteRelease& r) { r.sha256 = upper(kSha); }, false, ""},
      {"short sha", [](siteRelease& r) { r.sha256 = std::string(kSha).substr(0, 63); }, true, "sha256"},
      {"size 0", [](siteRelease& r) { r.size = 0; }, true, "size"},
      {"plain http", [](siteRelease& r) { r.url = "http://dl7.public.blob.brelvo-storage.app/r.exe"; }, true, "url"},
      {"other host",
       [](siteRelease& r) { r.url = "https://downloads.example.org/releases/BrelvoDesktopOverlay-Setup.exe"; }, true,
       "url"},
      {"storage domain in the path",
       [](siteRelease& r) { r.url = "https://evil.example.org/dl7.public.blob.brelvo-storage.app/r.exe"; }, true, "url"},
      {"storage domain as the user part",
       [](siteRelease& r) { r.url = "https://dl7.public.blob.brelvo-storage.app@evil.example.org/r.exe"; }, true, "url"},
      {"any user part",
       [](siteRelease& r) { r.url = "https://evil.example.org@dl7.public.blob.brelvo-storage.app/r.exe"; }, true, "url"},
      {"subdomain with a port",
       [](siteRelease& r) { r.url = "https://dl7.public.blob.brelvo-storage.app:8443/r.exe"; }, true, ""},
      {"the bare suffix", [](siteRelease& r) { r.url = "https://public.blob.brelvo-storage.app/r.exe"; }, true, "url"},
      {"suffix without its dot", [](siteRelease& r) { r.url = "https://dl7public.blob.brelvo-storage.app/r.exe"; },
       true, "url"},
      {"padded sig", [](siteRelease& r) { r.sig += "=="; }, false, "sig"},
      {"truncated sig", [](siteRelease& r) { r.sig.pop_back(); }, false, "sig"},
      {"sig in the standard alphabet",
       [](siteRelease& r) {
         // Swaps "-" and "_" for the standard alphabet's "+" and "/", which the url-safe decoder
         // refuses.
         for (char& c : r.sig) c = c == '-' ? '+' : c == '_' ? '/' : c;
       },
       false, "sig"},
      {"empty sig", [](siteRelease& r) { r.sig.clear(); }, false, "sig"},
      {"signature over other bytes", [](siteRelease& r) { r.sig = sigOf("other bytes than a release"); }, false,
       "signature"},
      {"another tag", [](siteRelease& r) { r.tag = "v0.9.2"; }, false, "signature"},
      {"another sha", [](siteRelease& r) { r.sha256[0] = 'c'; }, false, "signature"},
      {"another size", [](siteRelease& r) { r.size = 123457; }, false, "signature"},
      {"swapped url",
       [](siteRelease& r) { r.url = "https://dl8.public.blob.brelvo-storage.app/releases/BrelvoDesktopOverlay-Setup-v0.9.1.exe"; },
       false, "signature"},
  };
  // A padded or truncated signature reports "sig" rather than "signature", so the signature's
  // format is checked before it is verified. A field changed without resigning fails only on the
  // signature.
  for (const auto& c : cases) {
    siteRelease r = good();
    c.change(r);
    if (c.resign) r.sig = sigOf(releaseMessage(r));
    EXPECT_EQ(releaseFault(r, testTrust()), c.fault) << c.name;
  }
  // A flipped bit anywhere in the signature.
  siteRelease r = good();
  // Flips bit 0x10 of bytes 0, 7, …, 63 of the 64-byte signature, one at a time. The encoding
  // stays valid, so each must fail as "signature".
  std::string raw = *unbase64url(r.sig);
  for (size_t i = 0; i < raw.size(); i += 7) {
    std::string bad = raw;
    bad[i] = char(bad[i] ^ 0x10);
    r.sig = base64url(bad);
    EXPECT_EQ(releaseFault(r, testTrust()), "signature") << "byte " << i;
  }
  // Another key, or none of the right length.
  releaseTrust other = testTrust();
  // One flipped key bit must make some check fail, and the row does not fix which one. A 31-byte
  // key then reports "key" by its length alone.
  other.key[5] = char(other.key[5] ^ 1);
  EXPECT_NE(releaseFault(good(), other), "");
  other.key.resize(31);
  EXPECT_EQ(releaseFault(good(), other), "key");
}

TEST(Release, BuiltInTrustIsTheBuildSetting) {
  const releaseTrust& t = builtInTrust();
  // The built-in key is 32 bytes and the suffix 31 characters starting with a dot. If the suffix
  // matches the test suffix, the good record passes the url check and fails on the key; otherwise
  // the url check fails first.
  EXPECT_EQ(t.key.size(), 32u);
  EXPECT_EQ(t.blobSuffix.size(), 31u);
  EXPECT_EQ(t.blobSuffix[0], '.');
  // A release well signed by the test key is not trusted by the program.
  EXPECT_EQ(releaseFault(good(), t), t.blobSuffix == testTrust().blobSuffix ? "signature" : "url");
}

TEST(Release, Ed25519Rfc8032Vectors) {
  struct {
    const char *pub, *msg, *sig;
  } cases[] = {
      {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24"
       "655141438e7a100b"},
      {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
       "eeb00d291612bb0c00"},
      {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
       "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed2"
       "8dc027beceea1ec40a"},
  };
  // Each known vector must verify. It must then fail when the message gains a byte, when the last
  // signature byte has its low bit flipped, or when the key or the signature loses its first byte.
  for (const auto& c : cases) {
    std::string pub = hexBytes(c.pub), msg = hexBytes(c.msg), sig = hexBytes(c.sig);
    EXPECT_TRUE(ed25519Verify(pub, msg, sig)) << c.pub;
    EXPECT_FALSE(ed25519Verify(pub, msg + "x", sig)) << c.pub;
    std::string bad = sig;
    bad[63] = char(bad[63] ^ 0x01);
    EXPECT_FALSE(ed25519Verify(pub, msg, bad)) << c.pub;
    EXPECT_FALSE(ed25519Verify(pub.substr(1), msg, sig)) << c.pub;
    EXPECT_FALSE(ed25519Verify(pub, msg, sig.substr(1))) << c.pub;
  }
}

TEST(Release, Base64urlIsStrict) {
  struct {
    const char* text;
    std::optional<std::string> want;
  } cases[] = {
      {"", std::string()},
      {"Zm8", std::string("fo")},
      {"-_8", std::string("\xFB\xFF")},
      {"Zm8=", std::nullopt},  // padding
      {"+/8", std::nullopt},   // the standard alphabet
      {"Z", std::nullopt},     // a length no encoding has
      {"Zm9", std::nullopt},   // bits left over that no encoder writes
      {"Zm 8", std::nullopt},
  };
  // Only what an unpadded url-safe encoder writes is accepted. "Zm8" gives "fo" because "8" is 60,
  // whose two leftover low bits are 00. "Zm9" fails because "9" is 61, whose leftover bits are 01.
  // One character alone is no length an encoding has, and the empty text decodes to an empty
  // string.
  for (const auto& c : cases) EXPECT_EQ(unbase64url(c.text), c.want) << c.text;
}

TEST(Release, DecodeMatchesKeysInAnyCaseAndDropsWrongTypes) {
  // Keys match in any letter case, inside the notice too, and a negative until is kept as it
  // stands.
  auto j = nlohmann::json::parse(R"({"TAG":"v0.9.1","Url":"u","sha256":"S","SIG":"x","Size":42,"Channel":"beta",
    "downgrade":true,"Notice":{"ID":"n1","Text":"Hallo","until":-5,"Level":"wichtig"}})");
  siteRelease r = decodeSiteRelease(j);
  EXPECT_EQ(r.tag, "v0.9.1");
  EXPECT_EQ(r.url, "u");
  EXPECT_EQ(r.sha256, "S");
  EXPECT_EQ(r.sig, "x");
  EXPECT_EQ(r.size, 42);
  EXPECT_EQ(r.channel, "beta");
  EXPECT_TRUE(r.downgrade);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->id, "n1");
  EXPECT_EQ(r.notice->text, "Hallo");
  EXPECT_EQ(r.notice->until, -5);
  EXPECT_EQ(r.notice->level, "wichtig");

  // Each value of the wrong JSON type reads as missing: an empty string, size 0, downgrade false
  // and no notice. A string "12" is not read as a number.
  auto w = nlohmann::json::parse(R"({"tag":9,"url":["x"],"size":"12","downgrade":"yes","notice":"hi",
    "sha256":null,"sig":{"a":1},"channel":true})");
  siteRelease e = decodeSiteRelease(w);
  EXPECT_EQ(e.tag, "");
  EXPECT_EQ(e.url, "");
  EXPECT_EQ(e.size, 0);
  EXPECT_FALSE(e.downgrade);
  EXPECT_FALSE(e.notice);
  EXPECT_EQ(e.sha256 + e.sig + e.channel, "");
  // A size beyond 64 bits or a fraction reads as missing.
  EXPECT_EQ(decodeSiteRelease(nlohmann::json::parse(R"({"size":18446744073709551615})")).size, 0);
  EXPECT_EQ(decodeSiteRelease(nlohmann::json::parse(R"({"size":12.5})")).size, 0);
  // A top-level array is not an object, so nothing is read from it.
  EXPECT_EQ(decodeSiteRelease(nlohmann::json::parse("[1,2]")).tag, "");
}

}  // namespace
