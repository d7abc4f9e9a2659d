#include <gtest/gtest.h>

#include "accountenv.h"
#include "base/config.h"
#include "win/secrets.h"
#include "support/cfgscope.h"

using nlohmann::json;
using testsupport::readFile;
using testsupport::writeFile;

using ClaudeSignIn = AccountEnv;

TEST_F(ClaudeSignIn, TokenSources) {
  struct {
    const char* file;  // nullptr: no credentials file
    const char* env;
    std::string token;
    int64_t exp;
    std::string source;
  } cases[] = {
      {R"({"claudeAiOauth":{"accessToken":"t1","expiresAt":1234}})", "envtok", "t1", 1234, "file"},
      {R"({"claudeAiOauth":{"accessToken":"t1"}})", "", "t1", 0, "file"},
      {R"({"claudeAiOauth":{"accessToken":""}})", "  envtok \t", "envtok", 0, "env"},
      {R"({"other":1})", "", "", 0, "file-nooauth"},
      {"not json", "", "", 0, "file-nooauth"},
      {R"({"claudeAiOauth":{"accessToken":"t1","expiresAt":"soon"}})", "", "", 0, "file-nooauth"},
      {nullptr, "", "", 0, ""},
      {nullptr, "envtok", "envtok", 0, "env"},
  };
  for (auto& c : cases) {
    DeleteFileW(u16(credPath()).c_str());
    if (c.file) writeFile(credPath(), c.file);
    setEnv("CLAUDE_CODE_OAUTH_TOKEN", c.env);
    claudeToken t = readClaudeToken();
    EXPECT_EQ(t.token, c.token) << (c.file ? c.file : "(none)");
    EXPECT_EQ(t.expiresAt, c.exp) << (c.file ? c.file : "(none)");
    EXPECT_EQ(t.source, c.source) << (c.file ? c.file : "(none)");
  }
}

TEST_F(ClaudeSignIn, CloudAuthExpiryAndOrganisation) {
  writeOrg(home.path, "org-home");
  writeOrg(claudeDir.path, "org-claude");
  writeCreds("tok", "ref", nowMs() - 1);
  cloudAuthResult a = cloudAuth();
  EXPECT_TRUE(a.ok);
  EXPECT_TRUE(a.expired);
  EXPECT_EQ(a.token, "tok");
  EXPECT_EQ(a.org, "org-home");  // the home folder wins

  // No expiry: never expired; the organisation comes from the Claude folder when home has none.
  DeleteFileW(u16(home.file(".claude.json")).c_str());
  writeCreds("tok", "ref", 0);
  a = cloudAuth();
  EXPECT_FALSE(a.expired);
  EXPECT_EQ(a.org, "org-claude");

  // A token only in the environment: never expired, organisation still from the account files.
  DeleteFileW(u16(credPath()).c_str());
  setEnv("CLAUDE_CODE_OAUTH_TOKEN", "envtok");
  a = cloudAuth();
  EXPECT_TRUE(a.ok);
  EXPECT_FALSE(a.expired);
  EXPECT_EQ(a.token, "envtok");
  EXPECT_EQ(a.org, "org-claude");

  setEnv("CLAUDE_CODE_OAUTH_TOKEN", "");
  a = cloudAuth();
  EXPECT_FALSE(a.ok);
}

// The proof of the refresh: an expired token is renewed through the token endpoint, the file keeps
// every other key, the backup is protected, and the usage poll then succeeds with the new token.
TEST_F(ClaudeSignIn, ExpiredTokenIsRenewedAndWrittenBack) {
  auto s = api.script();
  s.access = "acc-2";  // the API only accepts the renewed token
  s.refresh = "ref-1";
  s.newAccess = "acc-2";
  s.newRefresh = "ref-2";
  s.expiresIn = 3600;
  api.setScript(s);
  writeCreds("acc-1", "ref-1", nowMs() - 1000);
  std::string before = readFile(credPath());

  pollUsage();

  json doc = json::parse(readFile(credPath()));
  EXPECT_EQ(doc["claudeAiOauth"]["accessToken"], "acc-2");
  EXPECT_EQ(doc["claudeAiOauth"]["refreshToken"], "ref-2");
  EXPECT_EQ(doc["claudeAiOauth"]["expiresAt"], nowMs() + 3600 * 1000);
  EXPECT_EQ(doc["claudeAiOauth"]["scopes"][0], "user:inference");
  EXPECT_EQ(doc["mcpOAuth"]["x"]["accessToken"], "keep");
  EXPECT_EQ(GetFileAttributesW(u16(credPath() + ".overlay-tmp").c_str()), INVALID_FILE_ATTRIBUTES);

  // The backup is the old file, but never readable in the clear.
  std::string backup = readFile(credPath() + ".overlay-backup");
  ASSERT_FALSE(backup.empty());
  EXPECT_EQ(backup.find("ref-1"), std::string::npos);
  EXPECT_EQ(dpapiUnprotect(backup).value_or(""), before);

  auto [five, week, have] = getUsage();
  EXPECT_TRUE(have);
  EXPECT_TRUE(five.Present);
  EXPECT_DOUBLE_EQ(five.Util, 10);
  EXPECT_EQ(usageIsStale().second, "");
  json sent = json::parse(api.server.requests().front().body);
  EXPECT_EQ(sent, json({{"grant_type", "refresh_token"}, {"client_id", oauthClientID()}, {"refresh_token", "ref-1"}}));
}

// Claude Code may rewrite its file while the request runs: the rewrite starts from the file as it is
// then and changes only the token fields.
TEST_F(ClaudeSignIn, RewriteKeepsWhatChangedDuringTheRequest) {
  std::string path = credPath();
  fakes::FakeServer tokenSrv([&](const fakes::FakeRequest&) {
    writeFile(path, R"({"added":"during","claudeAiOauth":{"accessToken":"old","refreshToken":"ref-1","expiresAt":5,"subscriptionType":"max"}})");
    return fakes::FakeReply::json(200, R"({"access_token":"new","expires_in":100})");
  });
  setEnv("ORVISK_OAUTH_TOKEN_PRIMARY", tokenSrv.base());
  writeCreds("old", "ref-1", 5);
  ASSERT_TRUE(refreshClaudeToken());
  json doc = json::parse(readFile(path));
  EXPECT_EQ(doc["added"], "during");
  EXPECT_EQ(doc["claudeAiOauth"]["subscriptionType"], "max");
  EXPECT_EQ(doc["claudeAiOauth"]["accessToken"], "new");
  EXPECT_EQ(doc["claudeAiOauth"]["refreshToken"], "ref-1");  // no new one came: the old one stays
  EXPECT_EQ(doc["claudeAiOauth"]["expiresAt"], nowMs() + 100000);
  EXPECT_EQ(readFile(path).find(' '), std::string::npos);  // compact
}

TEST_F(ClaudeSignIn, RefreshEndpointsAndLimits) {
  struct {
    int firstStatus;
    bool secondAsked;
    bool ok;
  } cases[] = {
      {400, false, false},
      {401, false, false},
      {500, true, true},
      {200, false, true},
  };
  for (auto& c : cases) {
    int first = c.firstStatus;
    fakes::FakeServer one([first](const fakes::FakeRequest&) {
      return fakes::FakeReply::json(first, first == 200 ? R"({"access_token":"n1","expires_in":60})" : R"({"error":"x"})");
    });
    fakes::FakeServer two([](const fakes::FakeRequest&) {
      return fakes::FakeReply::json(200, R"({"access_token":"n2","expires_in":60})");
    });
    setEnv("ORVISK_OAUTH_TOKEN_PRIMARY", one.base());
    setEnv("ORVISK_OAUTH_TOKEN_FALLBACK", two.base());
    resetRefreshLimits();
    writeCreds("old", "ref", nowMs() - 1);
    EXPECT_EQ(refreshClaudeToken(), c.ok) << c.firstStatus;
    EXPECT_EQ(one.count(), 1u) << c.firstStatus;
    EXPECT_EQ(two.count(), c.secondAsked ? 1u : 0u) << c.firstStatus;
  }

  // A second attempt within 600 s sends nothing ...
  fakes::FakeServer never([](const fakes::FakeRequest&) { return fakes::FakeReply::json(500, "{}"); });
  setEnv("ORVISK_OAUTH_TOKEN_PRIMARY", never.base());
  setEnv("ORVISK_OAUTH_TOKEN_FALLBACK", never.base());
  resetRefreshLimits();
  writeCreds("old", "ref", nowMs() - 1);
  EXPECT_FALSE(refreshClaudeToken());
  EXPECT_EQ(never.count(), 2u);
  now += std::chrono::seconds(599);
  EXPECT_FALSE(refreshClaudeToken());
  EXPECT_EQ(never.count(), 2u);
  // ... unless the file meanwhile holds a token valid for more than a minute.
  writeCreds("other", "ref", nowMs() + 61000);
  EXPECT_TRUE(refreshClaudeToken());
  EXPECT_EQ(never.count(), 2u);
  now += std::chrono::seconds(2);
  writeCreds("old", "ref", nowMs() - 1);
  EXPECT_FALSE(refreshClaudeToken());
  EXPECT_EQ(never.count(), 4u);

  // Switched off, or nothing to renew with: no request.
  {
    testsupport::cfgScope off([](Config& c) { c.noTokenRefresh = true; });
    now += std::chrono::seconds(601);
    EXPECT_FALSE(refreshClaudeToken());
  }
  writeCreds("old", "", nowMs() - 1);
  EXPECT_FALSE(refreshClaudeToken());
  EXPECT_EQ(never.count(), 4u);
}

TEST_F(ClaudeSignIn, LoginStatusLines) {
  struct {
    const char* creds;
    const char* env;
    bool org;
    bool good;
    const char* starts;
  } cases[] = {
      {R"({"x":1})", "", true, false, "Claude Code auf diesem PC ist nicht mit claude.ai angemeldet."},
      {nullptr, "", true, false, "Keine Claude-Code-Anmeldung gefunden."},
      {nullptr, "envtok", false, true, "Angemeldet über CLAUDE_CODE_OAUTH_TOKEN"},
      {R"({"claudeAiOauth":{"accessToken":"t"}})", "", false, false, "Anmeldung gefunden, aber keine Organisation."},
      {R"({"claudeAiOauth":{"accessToken":"t","expiresAt":1}})", "", true, true, "Anmeldung abgelaufen – wird"},
      {R"({"claudeAiOauth":{"accessToken":"t","expiresAt":0}})", "", true, true, "Angemeldet über Claude Code"},
  };
  for (auto& c : cases) {
    DeleteFileW(u16(credPath()).c_str());
    DeleteFileW(u16(home.file(".claude.json")).c_str());
    if (c.creds) writeFile(credPath(), c.creds);
    if (c.org) writeOrg(home.path, "o1");
    setEnv("CLAUDE_CODE_OAUTH_TOKEN", c.env);
    auto [good, text] = claudeLoginStatus();
    EXPECT_EQ(good, c.good) << c.starts;
    EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
  }
}

// Claude Code renews its own sign-in while ours is on the way: its newer pair stays in the file.
TEST_F(ClaudeSignIn, NewerPairOfClaudeCodeIsKept) {
  std::string path = credPath();
  const std::string theirs =
      R"({"claudeAiOauth":{"accessToken":"cc-new","refreshToken":"cc-ref-2","expiresAt":)" +
      std::to_string(nowMs() + 3600000) + "}}";
  fakes::FakeServer tokenSrv([&](const fakes::FakeRequest&) {
    writeFile(path, theirs);
    return fakes::FakeReply::json(200, R"({"access_token":"ours","refresh_token":"our-ref","expires_in":100})");
  });
  setEnv("ORVISK_OAUTH_TOKEN_PRIMARY", tokenSrv.base());
  writeCreds("old", "ref-1", nowMs() - 1);
  EXPECT_TRUE(refreshClaudeToken());
  EXPECT_EQ(readFile(path), theirs);
  EXPECT_EQ(readClaudeToken().token, "cc-new");
}

// A renewed pair that cannot be written (Claude Code's file held open) is not lost: it is used
// from memory and written as soon as the file can be replaced.
TEST_F(ClaudeSignIn, RenewedPairIsHeldUntilItCanBeWritten) {
  fakes::FakeServer tokenSrv([](const fakes::FakeRequest&) {
    return fakes::FakeReply::json(200, R"({"access_token":"new","refresh_token":"ref-2","expires_in":3600})");
  });
  setEnv("ORVISK_OAUTH_TOKEN_PRIMARY", tokenSrv.base());
  writeCreds("old", "ref-1", nowMs() - 1);
  HANDLE h = CreateFileW(u16(credPath()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(refreshClaudeToken());
  EXPECT_EQ(json::parse(readFile(credPath()))["claudeAiOauth"]["accessToken"], "old");
  claudeToken t = readClaudeToken();
  EXPECT_EQ(t.token, "new");
  EXPECT_EQ(t.expiresAt, nowMs() + 3600 * 1000);
  CloseHandle(h);

  EXPECT_EQ(readClaudeToken().token, "new");
  json doc = json::parse(readFile(credPath()));
  EXPECT_EQ(doc["claudeAiOauth"]["accessToken"], "new");
  EXPECT_EQ(doc["claudeAiOauth"]["refreshToken"], "ref-2");
  EXPECT_EQ(doc["mcpOAuth"]["x"]["accessToken"], "keep");
  EXPECT_EQ(tokenSrv.count(), 1u);
}
