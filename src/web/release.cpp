#include "web/release.h"

#include "base/config.h"
#include "base/ed25519.h"
#include "base/jsonin.h"
#include "base/log.h"
#include "base/text.h"
#include "base/version.h"
#include "win/device.h"
#include "web/sitepoll.h"
#include "web/webclient.h"

// The release process's settings; the build passes the project's own (CMake ORVISK_RELEASE_KEY,
// ORVISK_BLOB_SUFFIX). Only the public key is here: the private one stays with the release process.
#ifndef ORVISK_RELEASE_KEY
#error "ORVISK_RELEASE_KEY must hold the release signing key (standard base64 of 32 bytes)"
#endif
#ifndef ORVISK_BLOB_SUFFIX
#error "ORVISK_BLOB_SUFFIX must name blob storage's public domain suffix"
#endif

namespace {

std::string textOf(const nlohmann::json& j, const char* key) {
  const nlohmann::json* m = jsonMember(j, key, true);
  return m && m->is_string() ? m->get<std::string>() : "";
}

int64_t intOf(const nlohmann::json& j, const char* key) {
  const nlohmann::json* m = jsonMember(j, key, true);
  if (!m || !m->is_number_integer()) return 0;
  if (m->is_number_unsigned()) {
    uint64_t u = m->get<uint64_t>();
    return u > uint64_t(INT64_MAX) ? 0 : int64_t(u);
  }
  return m->get<int64_t>();
}

bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "v" and three decimal numbers, nothing else.
bool tagOK(std::string_view t) {
  if (t.size() < 6 || t[0] != 'v') return false;
  t.remove_prefix(1);
  for (int i = 0; i < 3; i++) {
    size_t dot = t.find('.');
    std::string_view part = i < 2 ? t.substr(0, dot) : t;
    if ((i < 2 && dot == std::string_view::npos) || !isDigits(part)) return false;
    if (i < 2) t.remove_prefix(dot + 1);
  }
  return true;
}

bool shaOK(std::string_view lower) {
  if (lower.size() != 64) return false;
  for (char c : lower)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The host of an https URL, lower-cased, "" when the URL is anything else. A user part is refused
// outright (it hides the real host behind a familiar name), and so is every character a host name
// does not have, so no parser down the line reads another host out of it.
std::string httpsHost(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (!startsWithNoCase(url, scheme)) return "";
  std::string_view rest = url.substr(scheme.size());
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return "";
  std::string_view host = authority, port;
  if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!isDigits(port) || port.size() > 5 || atoiSafe(port) < 1 || atoiSafe(port) > 65535) return "";
  }
  if (host.empty()) return "";
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
      return "";
  return asciiLower(host);
}

}  // namespace

siteRelease decodeSiteRelease(const nlohmann::json& j) {
  siteRelease r;
  if (!j.is_object()) return r;
  r.tag = textOf(j, "tag");
  r.url = textOf(j, "url");
  r.sha256 = textOf(j, "sha256");
  r.sig = textOf(j, "sig");
  r.channel = textOf(j, "channel");
  r.size = intOf(j, "size");
  const nlohmann::json* down = jsonMember(j, "downgrade", true);
  r.downgrade = down && down->is_boolean() && down->get<bool>();
  const nlohmann::json* n = jsonMember(j, "notice", true);
  if (n && n->is_object()) {
    siteNotice s;
    s.id = textOf(*n, "id");
    s.text = textOf(*n, "text");
    s.level = textOf(*n, "level");
    s.until = intOf(*n, "until");
    r.notice = s;
  }
  return r;
}

const releaseTrust& builtInTrust() {
  static const releaseTrust t{unbase64(ORVISK_RELEASE_KEY).value_or(""), ORVISK_BLOB_SUFFIX};
  return t;
}

std::string releaseMessage(const siteRelease& r) {
  return r.tag + "|" + asciiLower(r.sha256) + "|" + std::to_string(r.size) + "|" + r.url;
}

std::string releaseFault(const siteRelease& r, const releaseTrust& trust) {
  if (!tagOK(r.tag)) return "tag";
  if (!shaOK(asciiLower(r.sha256))) return "sha256";
  if (r.size <= 0) return "size";
  std::string host = httpsHost(r.url);
  if (trust.blobSuffix.size() < 2 || trust.blobSuffix[0] != '.' || host.size() <= 30 ||
      !endsWithNoCase(host, trust.blobSuffix))
    return "url";
  std::optional<std::string> sig = unbase64url(r.sig);
  if (!sig || sig->size() != 64) return "sig";
  if (trust.key.size() != 32) return "key";
  if (!ed25519Verify(trust.key, releaseMessage(r), *sig)) return "signature";
  return "";
}

bool verifyRelease(const siteRelease& r) {
  std::string why = releaseFault(r, builtInTrust());
  if (why.empty()) return true;
  logf("Update %s abgelehnt: Signatur oder Angaben ungültig (%s)", plainText(cutUtf8(r.tag, 40)).c_str(), why.c_str());
  return false;
}

std::pair<siteRelease, std::string> siteLatestRel() {
  webReply w = webCall(webRequest("GET", "/api/release?device=" + urlEscape(deviceID()), 20000), "release reply");
  if (!w.res.ok()) return {siteRelease{}, w.res.error};
  siteRelease r = decodeSiteRelease(w.json);
  showSiteNotice(r.notice);
  if (!channelLabel(r.channel).empty()) {
    // Only a change is stored: the applied hook repaints the panel and an open settings window.
    if (cfgValue(&Config::relChannel) != r.channel) applyCfgBG([ch = r.channel](Config* c) { c->relChannel = ch; });
  }
  return {r, ""};
}
