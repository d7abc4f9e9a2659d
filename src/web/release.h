// The release service of the maker's web service: which release is current for this device, the
// channel it put the device in, a notice now and then, and the check that a release is genuine.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

// A notice for all users; shown once per id.
struct siteNotice {
  std::string id, text, level;
  int64_t until = 0;  // ms since 1970 UTC; 0 or less: no expiry
};

// The release service's reply (keys matched in any letter case; a member of the wrong type reads
// as missing).
struct siteRelease {
  std::string tag, url, sha256, sig, channel;
  int64_t size = 0;
  bool downgrade = false;
  std::optional<siteNotice> notice;
};
siteRelease decodeSiteRelease(const nlohmann::json& j);

// What a release is checked against: the signing key (32 bytes) and the host suffix of blob
// storage's public domain (31 characters, starting with a dot).
struct releaseTrust {
  std::string key;
  std::string blobSuffix;
};
// The program's own: the built-in key and suffix (build settings ORVISK_RELEASE_KEY and
// ORVISK_BLOB_SUFFIX). Nothing at run time changes them.
const releaseTrust& builtInTrust();

// The bytes the release process signs: tag|lower-case sha256|size|url.
std::string releaseMessage(const siteRelease& r);
// Why r is refused under trust, "" when it is well-formed and signed by trust.key.
std::string releaseFault(const siteRelease& r, const releaseTrust& trust);
// releaseFault under the built-in trust, logged when refused.
bool verifyRelease(const siteRelease& r);

// Asks the release service for this device's release (20 s); shows the reply's notice and stores
// its channel. The error is "" when an answer came, whatever its status.
std::pair<siteRelease, std::string> siteLatestRel();
