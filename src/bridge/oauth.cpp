#include "bridge/oauth.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/config.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/secrets.h"
#include "win/win32.h"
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

std::string orgFrom(const std::string& path) {
  auto raw = readWholeFile(path);
  if (!raw) return "";
  json j = parseJsonIn(*raw, ".claude.json");
  if (!j.is_object()) return "";
  auto a = j.find("oauthAccount");
  if (a == j.end() || !a->is_object()) return "";
  auto o = a->find("organizationUuid");
  if (o == a->end() || !o->is_string()) return "";
  return o->get<std::string>();
}

// A pair renewed for Claude Code: the refresh token it replaces and what came back.
struct renewedPair {
  std::string sent, access, refresh;
  int64_t expiresAt = 0;  // Unix ms, 0: none came
};

// A renewed pair whose write failed; served from memory and written again by the next renewal.
std::mutex pendingMu;
std::optional<renewedPair> pendingRenewal;

std::optional<renewedPair> pendingPair() {
  std::lock_guard<std::mutex> lk(pendingMu);
  return pendingRenewal;
}

enum class renewedWrite { written, superseded, failed };

// Puts a renewed pair into Claude Code's file, changing only the token fields of the file as it
// is now. When the file no longer holds the refresh token that was sent, Claude Code renewed
// meanwhile and its newer pair stays.
renewedWrite writeRenewed(const std::string& path, const renewedPair& p) {
  for (int round = 0; round < 3; round++) {
    uint32_t err = 0;
    auto raw = readWholeFile(path, &err);
    if (!raw) return fileMissingError(err) ? renewedWrite::superseded : renewedWrite::failed;
    json cur = parseJsonIn(*raw, ".credentials.json");
    if (!cur.is_object() || !cur.contains("claudeAiOauth") || !cur["claudeAiOauth"].is_object())
      return renewedWrite::superseded;
    json& oa = cur["claudeAiOauth"];
    if (jsonText(oa, "refreshToken") != p.sent) return renewedWrite::superseded;
    // The backup holds tokens: it is kept only in protected form.
    if (auto sealed = dpapiProtect(*raw)) replaceFile(path + ".overlay-backup", *sealed, ".overlay-tmp");
    oa["accessToken"] = p.access;
    if (!p.refresh.empty()) oa["refreshToken"] = p.refresh;
    if (p.expiresAt > 0) oa["expiresAt"] = p.expiresAt;
    auto unchanged = [&] { return readWholeFile(path) == raw; };
    replaceResult r = replaceFile(path, cur.dump(), ".overlay-tmp", unchanged);
    if (r == replaceResult::ok) return renewedWrite::written;
    if (r == replaceResult::failed) return renewedWrite::failed;
  }
  return renewedWrite::failed;
}

}  // namespace

std::mutex refreshMu;

namespace {

// Writes a held pair again, unless a renewal is running (it does the same).
void retryPendingWrite() {
  if (!pendingPair()) return;
  std::unique_lock<std::mutex> lk(refreshMu, std::try_to_lock);
  if (!lk.owns_lock()) return;
  auto held = pendingPair();
  if (!held) return;
  renewedWrite w = writeRenewed(credentialsPath(), *held);
  if (w == renewedWrite::failed) return;
  std::lock_guard<std::mutex> pk(pendingMu);
  pendingRenewal.reset();
  if (w == renewedWrite::written) logf("login: erneuerte Anmeldung nachträglich gespeichert");
}

}  // namespace

void resetRefreshLimits() {
  {
    std::lock_guard<std::mutex> lk(refreshMu);
    lastClaudeRefresh = Time{};
    loggedNoOAuth = false;
  }
  {
    std::lock_guard<std::mutex> lk(pendingMu);
    pendingRenewal.reset();
  }
  resetOwnRefreshLimit();
}

claudeToken readClaudeToken() {
  std::string source;
  retryPendingWrite();
  if (auto raw = readWholeFile(credentialsPath())) {
    json j = parseJsonIn(*raw, ".credentials.json");
    bool good = false;
    if (j.is_object()) {
      auto o = j.find("claudeAiOauth");
      if (o != j.end() && o->is_object()) {
        auto a = o->find("accessToken");
        auto e = o->find("expiresAt");
        bool expOK = e == o->end() || e->is_null() || e->is_number();
        if (a != o->end() && a->is_string() && expOK && !a->get<std::string>().empty()) {
          int64_t exp = (e != o->end() && e->is_number()) ? e->get<int64_t>() : 0;
          if (auto held = pendingPair(); held && jsonText(*o, "refreshToken") == held->sent)
            return {held->access, held->expiresAt, "file"};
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
  std::string env = trimSpace(envText(L"CLAUDE_CODE_OAUTH_TOKEN"));
  if (!env.empty()) return {env, 0, "env"};
  return {"", 0, source};
}

cloudAuthResult cloudAuth() {
  ownTokenResult own = ownToken();
  if (own.ok) return {own.token, own.org, false, true};
  if (getOwnLogin()) return {"", "", true, true};
  claudeToken t = readClaudeToken();
  if (t.token.empty()) return {"", "", false, false};
  bool expired = t.expiresAt > 0 && t.expiresAt < unixMillis(wallNow());
  std::string org = orgFrom(userHomeDir() + "\\.claude.json");
  if (org.empty()) org = orgFrom(claudeConfigDir() + "\\.claude.json");
  return {t.token, org, expired, true};
}

bool refreshClaudeToken() {
  if (getCfg().noTokenRefresh) return false;
  std::lock_guard<std::mutex> lk(refreshMu);
  std::string path = credentialsPath();
  if (auto held = pendingPair()) {
    renewedWrite w = writeRenewed(path, *held);
    if (w == renewedWrite::failed) return held->expiresAt == 0 || held->expiresAt > unixMillis(wallNow()) + 60000;
    std::lock_guard<std::mutex> pk(pendingMu);
    pendingRenewal.reset();
  }
  auto raw = readWholeFile(path);
  if (!raw) return false;
  json doc = parseJsonIn(*raw, ".credentials.json");
  if (!doc.is_object()) return false;
  auto o = doc.find("claudeAiOauth");
  if (o == doc.end() || !o->is_object()) return false;
  Time now = wallNow();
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
    json a = parseJsonIn(res.body, "token reply");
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

  renewedPair pair{rt->get<std::string>(), access, refresh,
                   expiresIn > 0 ? unixMillis(wallNow()) + expiresIn * 1000 : 0};
  switch (writeRenewed(path, pair)) {
    case renewedWrite::written:
      logf("login: Claude-Code-Anmeldung erneuert");
      return true;
    case renewedWrite::superseded:
      logf("login: Claude Code hat seine Anmeldung inzwischen selbst erneuert; seine bleibt");
      return true;
    default: {
      // The old refresh token may be spent now: the new pair must not be lost.
      logf("login: konnte erneuerte Anmeldung nicht speichern; neuer Versuch später");
      std::lock_guard<std::mutex> pk(pendingMu);
      pendingRenewal = pair;
      return true;
    }
  }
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
  bool past = t.expiresAt > 0 && t.expiresAt < unixMillis(wallNow());
  if (past && !getCfg().noTokenRefresh) return {true, L("Anmeldung abgelaufen – wird automatisch erneuert.")};
  if (past) return {false, L("Die Anmeldung ist abgelaufen. Öffne Claude Code kurz, dann erneuert es sie automatisch.")};
  return {true, L("Angemeldet über Claude Code – Cloud-Sessions und Limits werden geladen.")};
}
