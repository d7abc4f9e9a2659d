/*
 * Runs the app's own browser sign-in against the fixture's fake API. setOpenURLHook stands in for
 * the browser: startOAuthLogin blocks while the hook calls the local redirect URI, then exchanges
 * the code, stores the login protected with DPAPI and starts cloud and usage polls. Later tests
 * drive renewal through ownToken, including changes made while a token request is open. TearDown
 * restores the hook and the wait limit and cancels any pending sign-in so tests stay independent.
 */
#include <gtest/gtest.h>
#include <bcrypt.h>

#include <thread>

#include "accountenv.h"
#include "win/http.h"
#include "win/secrets.h"

using nlohmann::json;
using testsupport::readFile;
using testsupport::waitFor;

namespace {

// Returns the raw 32-byte SHA-256 digest through CNG, used to check the S256 code challenge
// against the verifier.
std::string sha256(const std::string& s) {
  BCRYPT_ALG_HANDLE alg;
  BCRYPT_HASH_HANDLE h;
  std::string out(32, '\0');
  BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0);
  BCryptHashData(h, (PUCHAR)s.data(), (ULONG)s.size(), 0);
  BCryptFinishHash(h, (PUCHAR)out.data(), 32, 0);
  BCryptDestroyHash(h);
  BCryptCloseAlgorithmProvider(alg, 0);
  return out;
}

HttpResponse get(const std::string& url) {
  HttpRequest r;
  r.url = url;
  // Five seconds bound each request, so a callback that never answers fails the test instead of
  // hanging it.
  r.timeoutMs = 5000;
  return httpDo(r);
}

}  // namespace

class OwnSignIn : public AccountEnv {
 protected:
  void TearDown() override {
    setOpenURLHook(nullptr);
    setOAuthWaitLimit(std::chrono::seconds(300));
    cancelOAuthLogin();
    AccountEnv::TearDown();
  }
  // A successful sign-in starts one-shot polls of the cloud list and the usage: they reach the fake.
  void expectPollsStarted() {
    // waitFor polls because the sign-in returns before these results arrive.
    EXPECT_TRUE(waitFor([] { return getCloudState() == "verbunden · 0 aktiv"; }));
    EXPECT_TRUE(waitFor([] { return std::get<2>(getUsage()); }));
  }
};

// The browser is a client that plays the callback: first with a foreign state (refused, the sign-in
// keeps waiting), then with this sign-in's state and the code.
TEST_F(OwnSignIn, BrowserSignInEndToEnd) {
  std::string opened, redirect, state;
  std::vector<std::pair<int, std::string>> answers;
  bool waitingDuringCallback = false;
  setCloudState("");
  // The hook runs while startOAuthLogin waits, so the callback listener is already open and every
  // answer is collected before the call returns.
  setOpenURLHook([&](const std::string& url) {
    opened = url;
    std::string q = url.substr(url.find('?') + 1);
    redirect = queryValue(q, "redirect_uri");
    state = queryValue(q, "state");
    std::string root = redirect.substr(0, redirect.size() - 9);  // without "/callback"
    // Foreign state and missing state must give 400 and a wrong path on the right port 404, all
    // without ending the wait.
    for (auto& u : {redirect + "?state=foreign&code=stolen", redirect + "?code=stolen",
                    root + "/other?code=code-1&state=" + urlEscape(state)}) {
      HttpResponse r = get(u);
      answers.push_back({r.status, r.header("Content-Type")});
      waitingDuringCallback = oauthWaiting();
    }
    HttpResponse good = get(redirect + "?code=code-1&state=" + urlEscape(state));
    answers.push_back({good.status, good.body});
  });
  startOAuthLogin();

  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0].first, 400);
  EXPECT_EQ(answers[0].second, "text/html; charset=utf-8");
  EXPECT_EQ(answers[1].first, 400);
  EXPECT_EQ(answers[2].first, 404);
  EXPECT_TRUE(waitingDuringCallback);
  EXPECT_EQ(answers[3].first, 200);
  EXPECT_NE(answers[3].second.find("Angemeldet!"), std::string::npos);
  EXPECT_NE(answers[3].second.find("<title>Brelvo Desktop Overlay</title>"), std::string::npos);

  // The authorisation page with every query key, in sorted order.
  EXPECT_EQ(opened.rfind(api.base() + "/oauth/authorize?client_id=", 0), 0u) << opened;
  std::string q = opened.substr(opened.find('?') + 1);
  EXPECT_EQ(queryValue(q, "code"), "true");
  EXPECT_EQ(queryValue(q, "code_challenge_method"), "S256");
  EXPECT_EQ(queryValue(q, "response_type"), "code");
  EXPECT_EQ(queryValue(q, "scope"), "org:create_api_key user:profile user:inference user:sessions:claude_code");
  EXPECT_EQ(redirect.rfind("http://localhost:", 0), 0u);
  EXPECT_EQ(redirect.substr(redirect.size() - 9), "/callback");
  // A 32-character state; the checks below show the query keys in alphabetical pairs.
  EXPECT_EQ(state.size(), 32u);
  EXPECT_LT(q.find("client_id="), q.find("code="));
  EXPECT_LT(q.find("redirect_uri="), q.find("response_type="));
  EXPECT_LT(q.find("scope="), q.find("state="));

  // The code exchange proves the verifier behind the challenge.
  json sent;
  // The last request to the token path is taken as the exchange.
  for (auto& r : api.server.requests())
    if (r.path == "/v1/oauth/token") sent = json::parse(r.body);
  ASSERT_TRUE(sent.is_object());
  EXPECT_EQ(sent["grant_type"], "authorization_code");
  EXPECT_EQ(sent["code"], "code-1");
  EXPECT_EQ(sent["redirect_uri"], redirect);
  EXPECT_EQ(sent["state"], state);
  std::string verifier = sent["code_verifier"];
  // 43 characters is the unpadded base64url length of 32 bytes (32·4/3 rounded up).
  EXPECT_EQ(verifier.size(), 43u);
  EXPECT_EQ(base64url(sha256(verifier)), queryValue(q, "code_challenge"));

  // "login.bin": protected bytes, read back after a restart.
  std::string raw = readFile(ownLoginPath());
  ASSERT_FALSE(raw.empty());
  EXPECT_EQ(raw.find("acc-2"), std::string::npos);
  EXPECT_EQ(dpapiUnprotect(raw).value_or(""),
            R"({"a":"acc-2","r":"ref-2","e":)" + std::to_string(nowMs() + 3600000) +
                R"(,"o":"org-1","m":"a@example.org"})");
  // Dropping the cache makes getOwnLogin read the file again, as after a restart.
  resetOwnLoginCache();
  auto l = getOwnLogin();
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(l->Access, "acc-2");
  EXPECT_EQ(l->Email, "a@example.org");
  // A finished sign-in leaves no waiting state and an empty progress text.
  EXPECT_FALSE(oauthWaiting());
  EXPECT_EQ(getOAuthState(), "");

  cloudAuthResult a = cloudAuth();  // the own sign-in wins over Claude Code's
  EXPECT_EQ(a.token, "acc-2");
  EXPECT_EQ(a.org, "org-1");
  EXPECT_TRUE(claudeLoginStatus().first);
  EXPECT_EQ(claudeLoginStatus().second,
            "Im Overlay angemeldet als a@example.org – Cloud-Sessions und Limits werden geladen.");
  expectPollsStarted();
}

// Each way of ending leaves its own progress text, no login, and the listening port closed.
TEST_F(OwnSignIn, EndsWithoutALogin) {
  struct {
    const char* name;
    std::function<void(const std::string& redirect, const std::string& state)> browser;
    int waitMs;
    std::string progress;
  } cases[] = {
      {"refused by the user",
       [](const std::string& r, const std::string& s) { get(r + "?error=access_denied&state=" + urlEscape(s)); }, 30000,
       "Anmeldung abgebrochen."},
      {"no callback", [](const std::string&, const std::string&) {}, 300, "Zeit abgelaufen – bitte noch einmal versuchen."},
      {"code refused", [](const std::string& r, const std::string& s) { get(r + "?code=bad&state=" + urlEscape(s)); },
       30000, "Anmeldung fehlgeschlagen: HTTP 400 invalid_grant bad grant"},
  };
  for (auto& c : cases) {
    std::string redirect;
    setOpenURLHook([&](const std::string& url) {
      std::string q = url.substr(url.find('?') + 1);
      redirect = queryValue(q, "redirect_uri");
      c.browser(redirect, queryValue(q, "state"));
    });
    // Only the no-callback case gets a 300 ms limit, so it ends by timeout while the others end
    // through their callback.
    setOAuthWaitLimit(std::chrono::milliseconds(c.waitMs));
    startOAuthLogin();
    EXPECT_EQ(getOAuthState(), c.progress) << c.name;
    EXPECT_FALSE(oauthWaiting()) << c.name;
    EXPECT_FALSE(getOwnLogin().has_value()) << c.name;
    EXPECT_FALSE(get(redirect + "?x").ok()) << c.name << ": the port is closed";
  }
}

TEST_F(OwnSignIn, ASecondSignInReplacesTheWaitingOne) {
  setCloudState("");
  std::atomic<int> opens{0};
  std::string firstRedirect;
  setOpenURLHook([&](const std::string& url) {
    std::string q = url.substr(url.find('?') + 1);
    // Post-increment: the first open sees 0 and returns without answering, every later open
    // completes its sign-in.
    if (opens++ == 0) {
      firstRedirect = queryValue(q, "redirect_uri");
      return;  // the user never finishes the first one
    }
    get(queryValue(q, "redirect_uri") + "?code=code-1&state=" + urlEscape(queryValue(q, "state")));
  });
  std::thread first(startOAuthLogin);
  // The second sign-in starts only after the first is waiting, so it replaces a pending one.
  ASSERT_TRUE(waitFor([&] { return opens == 1 && oauthWaiting(); }));
  std::thread second([] { startOAuthLogin(); });
  first.join();  // ends silently
  second.join();
  EXPECT_EQ(getOwnLogin().value_or(ownLogin{}).Access, "acc-2");
  EXPECT_EQ(getOAuthState(), "");
  EXPECT_FALSE(get(firstRedirect + "?code=x").ok());
  expectPollsStarted();
}

TEST_F(OwnSignIn, RenewalBeforeExpiry) {
  struct {
    int tokenStatus;
    bool kept;
    std::string access;
  } cases[] = {
      {0, true, "acc-2"},     // renewed
      {503, true, ""},        // kept, tried again later
      {401, false, ""},       // refused: the own sign-in is dropped
  };
  for (auto& c : cases) {
    // Clears the renewal limits so each case may send a request.
    resetRefreshLimits();
    api.update([&](auto& s) {
      s.tokenStatus = c.tokenStatus;
      s.refresh = "r-own";
      s.newRefresh = "";
      s.expiresIn = 60;
    });
    // An expiry 119 s ahead is close enough that ownToken renews now.
    saveOwnLogin(ownLogin{"acc-own", "r-own", nowMs() + 119000, "org-own", ""});
    ownTokenResult t = ownToken();
    EXPECT_EQ(t.token, c.access) << c.tokenStatus;
    // 503 keeps the login for a later try but yields no token; 401 drops both the login and its
    // file.
    EXPECT_EQ(getOwnLogin().has_value(), c.kept) << c.tokenStatus;
    EXPECT_EQ(GetFileAttributesW(u16(ownLoginPath()).c_str()) != INVALID_FILE_ATTRIBUTES, c.kept);
    if (c.tokenStatus == 0) {
      EXPECT_EQ(getOwnLogin()->Refresh, "r-own");                 // none came: the old one stays
      EXPECT_EQ(getOwnLogin()->Expires, nowMs() + 300 * 1000);    // at least 300 s
    }
    if (c.tokenStatus == 503) {
      cloudAuthResult a = cloudAuth();  // own sign-in present but not renewable
      EXPECT_TRUE(a.ok);
      EXPECT_TRUE(a.expired);
      EXPECT_EQ(a.token, "");
    }
  }
  // Another Windows user's (or damaged) file counts as no sign-in.
  testsupport::writeFile(ownLoginPath(), "garbage");
  resetOwnLoginCache();
  EXPECT_FALSE(getOwnLogin().has_value());
}

// A renewal already under way never undoes what the user did meanwhile: a sign-out stays a
// sign-out, and a new sign-in is neither replaced nor deleted by the old one's answer.
TEST_F(OwnSignIn, RenewalNeverUndoesAChangeMadeMeanwhile) {
  struct {
    const char* what;
    int status;
    bool signInAgain;  // false: sign out during the request
    const char* access;
  } cases[] = {
      {"sign-out during renewal", 200, false, "<none>"},
      {"sign-out during refused renewal", 400, false, "<none>"},
      {"new sign-in during renewal", 200, true, "acc-new"},
      {"new sign-in during refused renewal", 400, true, "acc-new"},
  };
  for (auto& c : cases) {
    resetRefreshLimits();
    saveOwnLogin(ownLogin{"acc-own", "r-own", nowMs() + 119000, "org-own", ""});
    int64_t later = nowMs() + 3600000;
    // Copies for the handler, which captures them by value while everything else is by reference.
    bool again = c.signInAgain;
    int status = c.status;
    // The fake changes the stored login while the request is open: it saves a new one or signs
    // out.
    fakes::FakeServer tokenSrv([&, again, status, later](const fakes::FakeRequest&) {
      if (again)
        saveOwnLogin(ownLogin{"acc-new", "r-new", later, "org-own", ""});
      else
        ownLogout();
      return status == 200 ? fakes::FakeReply::json(200, R"({"access_token":"acc-renewed","expires_in":3600})")
                           : fakes::FakeReply::json(400, R"({"error":"invalid_grant"})");
    });
    setEnv("ORVISK_OAUTH_TOKEN_PRIMARY", tokenSrv.base());
    // Both endpoints point at the same fake, so a count of one also shows no second request
    // followed.
    setEnv("ORVISK_OAUTH_TOKEN_FALLBACK", tokenSrv.base());
    ownToken();
    EXPECT_EQ(tokenSrv.count(), 1u) << c.what;
    EXPECT_EQ(getOwnLogin().value_or(ownLogin{"<none>"}).Access, c.access) << c.what;
    resetOwnLoginCache();  // and the file says the same
    EXPECT_EQ(getOwnLogin().value_or(ownLogin{"<none>"}).Access, c.access) << c.what << " (file)";
  }
}
