/*
 * Reads version texts such as "v1.2.3" into numeric keys, ranks them for updates, and builds the
 * shown version label. readVersion parses strictly. versionKey moves the early 1.0.x releases
 * below 0.9.0. newer compares raw numbers once both sides are at least 1.0.0, and remapped keys
 * otherwise. versionLabel joins the build's version with the configured channel.
 */
#include "base/version.h"

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"

#ifndef ORVISK_VERSION
// Builds that pass in no version fall back to this text.
#define ORVISK_VERSION "dev"
#endif

const std::string appVersion = ORVISK_VERSION;

namespace {

// The three numbers as written, before the early releases are ranked below 0.9.0.
versionKeyT readVersion(std::string_view text) {
  std::string t = trimSpace(text);
  std::string_view s = t;
  // Only a lowercase v is stripped, and only after trimming, so "V1.2.3" fails the digit check
  // below.
  if (!s.empty() && s[0] == 'v') s.remove_prefix(1);
  int parts[3];
  int n = 0;
  size_t i = 0;
  for (;;) {
    size_t dot = s.find('.', i);
    std::string_view part = s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
    // Rejects a fourth part, an empty part ("1..2", "1.2.") and any part over 6 digits, which
    // keeps v under 1,000,000 and so within int.
    if (n == 3 || part.empty() || part.size() > 6) return {};
    int v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return {};
      v = v * 10 + (c - '0');
    }
    parts[n++] = v;
    if (dot == std::string_view::npos) break;
    i = dot + 1;
  }
  // Two parts, as in "1.2", read as invalid.
  if (n != 3) return {};
  return {true, parts[0], parts[1], parts[2]};
}

bool keyAbove(const versionKeyT& a, const versionKeyT& b) {
  if (a.major != b.major) return a.major > b.major;
  if (a.minor != b.minor) return a.minor > b.minor;
  return a.patch > b.patch;
}

bool isEarlyRelease(const versionKeyT& k) { return k.major == 1 && k.minor == 0 && k.patch >= 1 && k.patch <= 999; }

}  // namespace

versionKeyT versionKey(std::string_view text) {
  versionKeyT k = readVersion(text);
  // Example: "1.0.5" becomes 0.8.5, which ranks above 0.8.4 and below 0.9.0. 1.0.0 itself is left
  // as written.
  if (k.valid && isEarlyRelease(k)) k = {true, 0, 8, k.patch};
  return k;
}

bool newer(std::string_view a, std::string_view b) {
  versionKeyT ra = readVersion(a), rb = readVersion(b);
  if (!ra.valid || !rb.valid) return false;
  // Once both sides are 1.0.0 or later the early numbering no longer applies.
  versionKeyT one{true, 1, 0, 0};
  // Example: newer("1.0.5", "1.0.0") compares raw numbers and is true. newer("0.9.0", "1.0.5")
  // compares 0.9.0 with 0.8.5 and is also true.
  if (!keyAbove(one, ra) && !keyAbove(one, rb)) return keyAbove(ra, rb);
  return keyAbove(versionKey(a), versionKey(b));
}

std::string channelLabel(std::string_view channel) {
  // Only this label goes through translation.
  if (channel == "dev") return L("Entwicklung");
  if (channel == "beta") return "Beta";
  if (channel == "live") return "Live";
  return "";
}

std::string versionLabelOf(const std::string& version, std::string_view channel) {
  std::string label = channelLabel(channel);
  if (label.empty() || version == "dev") return version;
  return version + " · " + label;
}

std::string versionLabel() { return versionLabelOf(appVersion, cfgValue(&Config::relChannel)); }
