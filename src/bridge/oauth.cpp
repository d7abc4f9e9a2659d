#include "bridge/oauth.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/config.h"
#include "app/guard.h"
#include "app/http.h"
#include "app/i18n.h"
#include "app/secrets.h"
#include "app/win32.h"
#include "bridge/claudedir.h"
#include "bridge/login.h"

using json = nlohmann::json;

// ============================================================================
// Service addresses
// ============================================================================

const char* const claudeWebHost = "claude.ai";

std::string claudeWebBase() { return serviceBase("ORVISK_CLAUDE_WEB", "https://claude.ai"); }
std::string anthropicAPIBase() { return serviceBase("ORVISK_ANTHROPIC_API", "https://api.anthropic.com"); }

std::string oauthClientID() { return serviceBase("ORVISK_OAUTH_CLIENT_ID", "9d1c250a-e61b-44d9-88ed-5944d1962f5e"); }

HttpResponse postTokenEndpoint(const std::string& url, const nlohmann::json& body, int timeoutMs) {
  HttpRequest req;
  req.method = "POST";
  req.url = url;
  req.headers = {{"Content-Type", "application/json"}};
  req.body = body.dump();
  req.timeoutMs = timeoutMs;
  req.followRedirects = false;
  req.maxBytes = 1 << 20;
  return httpDo(req);
}

std::vector<std::string> tokenEndpoints() {
  return {serviceBase("ORVISK_OAUTH_TOKEN_PRIMARY", "https://console.anthropic.com") + "/v1/oauth/token",
          serviceBase("ORVISK_OAUTH_TOKEN_FALLBACK", "https://platform.claude.com") + "/v1/oauth/token"};
}

// ============================================================================
// Helpers
// ============================================================================

int64_t unixMillis(Time t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
Time fromUnixMillis(int64_t ms) {
  return Time(std::chrono::duration_cast<Duration>(std::chrono::milliseconds(ms)));
}

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = (int64_t)yoe + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

const char* zeroTimeText = "0001-01-01T00:00:00Z";

}  // namespace

std::optional<Time> parseRFC3339(std::string_view s) {
  auto digits = [&](size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = 0; i < n; i++) {
      char c = s[at + i];
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  int Y, M, D, h, mi, se;
  if (!digits(0, 4, Y) || s.size() < 20 || s[4] != '-' || !digits(5, 2, M) || s[7] != '-' || !digits(8, 2, D) ||
      (s[10] != 'T' && s[10] != 't') || !digits(11, 2, h) || s[13] != ':' || !digits(14, 2, mi) || s[16] != ':' ||
      !digits(17, 2, se))
    return std::nullopt;
  static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (M < 1 || M > 12 || D < 1 || D > mdays[M - 1] || h > 23 || mi > 59 || se > 60) return std::nullopt;
  size_t i = 19;
  int64_t nanos = 0;
  if (i < s.size() && s[i] == '.') {
    i++;
    size_t start = i;
    int64_t scale = 100000000;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (scale > 0) nanos += (s[i] - '0') * scale;
      scale /= 10;
      i++;
    }
    if (i == start) return std::nullopt;
  }
  if (i >= s.size()) return std::nullopt;
  int64_t offset = 0;
  if (s[i] == 'Z' || s[i] == 'z') {
    i++;
  } else if (s[i] == '+' || s[i] == '-') {
    int oh, om;
    if (!digits(i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !digits(i + 4, 2, om) || oh > 23 ||
        om > 59)
      return std::nullopt;
    offset = (oh * 60 + om) * 60 * (s[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  if (Y == 1 && M == 1 && D == 1 && h == 0 && mi == 0 && se == 0 && nanos == 0 && offset == 0) return Time{};
  int64_t secs = daysFromCivil(Y, M, D) * 86400 + h * 3600 + mi * 60 + se - offset;
  return Time(std::chrono::duration_cast<Duration>(std::chrono::seconds(secs) + std::chrono::nanoseconds(nanos)));
}

std::string formatRFC3339(Time t) {
  if (t == Time{}) return zeroTimeText;
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  int64_t secs = ns / 1000000000, frac = ns % 1000000000;
  if (frac < 0) {
    frac += 1000000000;
    secs--;
  }
  int64_t days = secs / 86400, rem = secs % 86400;
  if (rem < 0) {
    rem += 86400;
    days--;
  }
  int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[64];
  snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", (long long)y, m, d, (int)(rem / 3600),
           (int)(rem / 60 % 60), (int)(rem % 60));
  std::string out = buf;
  if (frac) {
    char f[16];
    snprintf(f, sizeof f, ".%09lld", (long long)frac);
    std::string fs = f;
    while (fs.back() == '0') fs.pop_back();
    out += fs;
  }
  return out + "Z";
}

std::string base64url(std::string_view b) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string o;
  size_t i = 0;
  for (; i + 2 < b.size(); i += 3) {
    uint32_t v = ((uint8_t)b[i] << 16) | ((uint8_t)b[i + 1] << 8) | (uint8_t)b[i + 2];
    o += tbl[v >> 18];
    o += tbl[(v >> 12) & 63];
    o += tbl[(v >> 6) & 63];
    o += tbl[v & 63];
  }
  if (i + 1 == b.size()) {
    uint32_t v = (uint8_t)b[i] << 16;
    o += tbl[v >> 18];
    o += tbl[(v >> 12) & 63];
  } else if (i + 2 == b.size()) {
    uint32_t v = ((uint8_t)b[i] << 16) | ((uint8_t)b[i + 1] << 8);
    o += tbl[v >> 18];
    o += tbl[(v >> 12) & 63];
    o += tbl[(v >> 6) & 63];
  }
  return o;
}

std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream f(std::filesystem::path(u16(path)), std::ios::binary);
  if (!f) return std::nullopt;
  std::stringstream ss;
  ss << f.rdbuf();
  if (f.bad()) return std::nullopt;
  return ss.str();
}

bool writeWhole(const std::string& path, const std::string& data) {
  std::ofstream f(std::filesystem::path(u16(path)), std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(data.data(), (std::streamsize)data.size());
  f.flush();
  return bool(f);
}

bool writeReplace(const std::string& path, const std::string& data, const std::string& tmpSuffix) {
  std::string tmp = path + tmpSuffix;
  if (!writeWhole(tmp, data) ||
      !MoveFileExW(u16(tmp).c_str(), u16(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(u16(tmp).c_str());
    return false;
  }
  return true;
}

// ============================================================================
// Claude Code's sign-in
// ============================================================================

namespace {

std::atomic<bool> loggedNoOAuth{false};
Time lastClaudeRefresh{};

std::string credentialsPath() { return claudeConfigDir() + "\\.credentials.json"; }

std::string envText(const wchar_t* name) {
  wchar_t buf[8192];
  DWORD n = GetEnvironmentVariableW(name, buf, 8192);
  if (n == 0 || n >= 8192) return "";
  return u8(std::wstring_view(buf, n));
}

std::string trimWS(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\v\f");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(a, b - a + 1);
}

std::string orgFrom(const std::string& path) {
  auto raw = readWhole(path);
  if (!raw) return "";
  json j = json::parse(*raw, nullptr, false);
  if (!j.is_object()) return "";
  auto a = j.find("oauthAccount");
  if (a == j.end() || !a->is_object()) return "";
  auto o = a->find("organizationUuid");
  if (o == a->end() || !o->is_string()) return "";
  return o->get<std::string>();
}

}  // namespace

std::mutex refreshMu;

void resetRefreshLimits() {
  {
    std::lock_guard<std::mutex> lk(refreshMu);
    lastClaudeRefresh = Time{};
    loggedNoOAuth = false;
  }
  resetOwnRefreshLimit();
}

claudeToken readClaudeToken() {
  std::string source;
  if (auto raw = readWhole(credentialsPath())) {
    json j = json::parse(*raw, nullptr, false);
    bool good = false;
    if (j.is_object()) {
      auto o = j.find("claudeAiOauth");
      if (o != j.end() && o->is_object()) {
        auto a = o->find("accessToken");
        auto e = o->find("expiresAt");
        bool expOK = e == o->end() || e->is_null() || e->is_number();
        if (a != o->end() && a->is_string() && expOK && !a->get<std::string>().empty()) {
          int64_t exp = (e != o->end() && e->is_number()) ? e->get<int64_t>() : 0;
          return {a->get<std::string>(), exp, "file"};
        }
      }
    }
    if (!good && !loggedNoOAuth.exchange(true)) {
      std::string keys;
      if (j.is_object())
        for (auto& [k, v] : j.items()) keys += (keys.empty() ? "" : " ") + k;
      logf("login: .credentials.json ohne claudeAiOauth, Schlüssel: [%s]", keys.c_str());
    }
    source = "file-nooauth";
  }
  std::string env = trimWS(envText(L"CLAUDE_CODE_OAUTH_TOKEN"));
  if (!env.empty()) return {env, 0, "env"};
  return {"", 0, source};
}

cloudAuthResult cloudAuth() {
  ownTokenResult own = ownToken();
  if (own.ok) return {own.token, own.org, false, true};
  if (getOwnLogin()) return {"", "", true, true};
  claudeToken t = readClaudeToken();
  if (t.token.empty()) return {"", "", false, false};
  bool expired = t.expiresAt > 0 && t.expiresAt < unixMillis(bridgeNow());
  std::string org = orgFrom(userHomeDir() + "\\.claude.json");
  if (org.empty()) org = orgFrom(claudeConfigDir() + "\\.claude.json");
  return {t.token, org, expired, true};
}

bool refreshClaudeToken() {
  if (getCfg().noTokenRefresh) return false;
  std::lock_guard<std::mutex> lk(refreshMu);
  std::string path = credentialsPath();
  auto raw = readWhole(path);
  if (!raw) return false;
  json doc = json::parse(*raw, nullptr, false);
  if (!doc.is_object()) return false;
  auto o = doc.find("claudeAiOauth");
  if (o == doc.end() || !o->is_object()) return false;
  Time now = bridgeNow();
  auto e = o->find("expiresAt");
  if (e != o->end() && e->is_number() && e->get<double>() > (double)(unixMillis(now) + 60000)) return true;
  auto rt = o->find("refreshToken");
  if (rt == o->end() || !rt->is_string() || rt->get<std::string>().empty()) return false;
  if (lastClaudeRefresh != Time{} && now - lastClaudeRefresh < std::chrono::seconds(600)) return false;
  lastClaudeRefresh = now;

  json body = {{"grant_type", "refresh_token"}, {"client_id", oauthClientID()}, {"refresh_token", *rt}};
  std::string access, refresh;
  int64_t expiresIn = 0;
  bool success = false;
  for (auto& url : tokenEndpoints()) {
    HttpResponse res = postTokenEndpoint(url, body, 15000);
    if (!res.ok()) {
      logf("login: erneuern über %s: %s", url.c_str(), res.error.c_str());
      continue;
    }
    json a = json::parse(res.body, nullptr, false);
    std::string at;
    if (a.is_object()) {
      if (a.contains("access_token") && a["access_token"].is_string()) at = a["access_token"];
      if (a.contains("refresh_token") && a["refresh_token"].is_string()) refresh = a["refresh_token"];
      if (a.contains("expires_in") && a["expires_in"].is_number()) expiresIn = a["expires_in"].get<int64_t>();
    }
    if (res.status == 200 && !at.empty()) {
      access = at;
      success = true;
      break;
    }
    logf("login: erneuern über %s: HTTP %d", url.c_str(), res.status);
    refresh.clear();
    expiresIn = 0;
    if (res.status == 400 || res.status == 401) break;
  }
  if (!success) return false;

  // Claude Code may have rewritten its file during the request: start from what is there now and
  // change only the token fields.
  std::string before = *raw;
  json cur = doc;
  if (auto again = readWhole(path)) {
    json j = json::parse(*again, nullptr, false);
    if (j.is_object() && j.contains("claudeAiOauth") && j["claudeAiOauth"].is_object()) {
      before = *again;
      cur = std::move(j);
    }
  }
  // The backup holds tokens: it is kept only in protected form.
  if (auto sealed = dpapiProtect(before)) writeWhole(path + ".overlay-backup", *sealed);
  json& oa = cur["claudeAiOauth"];
  oa["accessToken"] = access;
  if (!refresh.empty()) oa["refreshToken"] = refresh;
  if (expiresIn > 0) oa["expiresAt"] = unixMillis(bridgeNow()) + expiresIn * 1000;
  if (!writeReplace(path, cur.dump(), ".overlay-tmp")) {
    logf("login: konnte erneuerte Anmeldung nicht speichern");
    return false;
  }
  logf("login: Claude-Code-Anmeldung erneuert");
  return true;
}

std::pair<bool, std::string> claudeLoginStatus() {
  if (auto own = getOwnLogin()) {
    std::string who = own->Email.empty() ? std::string(claudeWebHost) : own->Email;
    return {true, std::string(L("Im Overlay angemeldet als")) + " " + who + " – " + L("Cloud-Sessions und Limits werden geladen.")};
  }
  claudeToken t = readClaudeToken();
  if (t.token.empty()) {
    if (t.source == "file-nooauth")
      return {false, L(std::string("Claude Code auf diesem PC ist nicht mit ") + claudeWebHost +
                       " angemeldet. Die Anmeldung der Claude-Desktop-App gilt nicht für Claude Code – bitte unten "
                       "„Im Browser anmelden“ klicken.")};
    return {false, L("Keine Claude-Code-Anmeldung gefunden. Die Anmeldung der Claude-Desktop-App gilt nicht für "
                     "Claude Code – bitte unten „Im Browser anmelden“ klicken.")};
  }
  cloudAuthResult a = cloudAuth();
  if (t.source == "env" && a.org.empty())
    return {true, L("Angemeldet über CLAUDE_CODE_OAUTH_TOKEN – Limits werden geladen (Cloud-Sessions brauchen eine "
                    "normale Anmeldung).")};
  if (!a.ok || a.org.empty())
    return {false, L("Anmeldung gefunden, aber keine Organisation. Starte Claude Code einmal, damit es die "
                     "Kontodaten speichert.")};
  bool past = t.expiresAt > 0 && t.expiresAt < unixMillis(bridgeNow());
  if (past && !getCfg().noTokenRefresh) return {true, L("Anmeldung abgelaufen – wird automatisch erneuert.")};
  if (past) return {false, L("Die Anmeldung ist abgelaufen. Öffne Claude Code kurz, dann erneuert es sie automatisch.")};
  return {true, L("Angemeldet über Claude Code – Cloud-Sessions und Limits werden geladen.")};
}
