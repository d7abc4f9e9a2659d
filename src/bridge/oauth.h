// Claude sign-in: Claude Code's stored token (and its renewal), the program's own browser sign-in
// (login.h) taking precedence, and the service addresses of Anthropic and Claude's web app.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "win/http.h"
#include "base/text.h"
#include "bridge/state.h"
#include "bridge/times.h"

// ---- service addresses (defaults; ORVISK_* environment variables point them at test fakes) ----

// Host name of Claude's web app as the messages name it.
extern const char* const claudeWebHost;   // "claude.ai"
std::string claudeWebBase();              // ORVISK_CLAUDE_WEB, "https://claude.ai"
std::string anthropicAPIBase();           // ORVISK_ANTHROPIC_API, "https://api.anthropic.com"
// Claude Code's public OAuth client (ORVISK_OAUTH_CLIENT_ID overrides it).
std::string oauthClientID();
// The token endpoint, primary host first, fallback second (ORVISK_OAUTH_TOKEN_PRIMARY/_FALLBACK).
std::vector<std::string> tokenEndpoints();
// POST of a JSON body to one token endpoint: no redirects (the body carries secrets), 1 MiB cap.
HttpResponse postTokenEndpoint(const std::string& url, const nlohmann::json& body, int timeoutMs);

// ---- Claude Code's sign-in ----

struct claudeToken {
  std::string token;
  int64_t expiresAt = 0;  // Unix ms, 0: no known expiry
  std::string source;     // "file", "env", "file-nooauth" or ""
};
claudeToken readClaudeToken();

struct cloudAuthResult {
  std::string token;
  std::string org;
  bool expired = false;
  bool ok = false;  // a token or an own sign-in exists
};
// Read afresh on each call: own sign-in first, then Claude Code's token and organisation.
cloudAuthResult cloudAuth();

// Renews Claude Code's token with its refresh token and writes it back into ".credentials.json".
// True when renewed and written, or when the file already holds a token valid for over a minute.
bool refreshClaudeToken();

// (good, text) for the settings page's sign-in callout.
std::pair<bool, std::string> claudeLoginStatus();

// Lock of every token renewal (Claude Code's and the own sign-in's).
extern std::mutex refreshMu;
// Tests: forget the time of the last renewal attempts.
void resetRefreshLimits();

// ---- small helpers shared by the account features ----

int64_t unixMillis(Time t);
Time fromUnixMillis(int64_t ms);
