// The account against the fake account service: what each request carries, how replies and
// failures read, the sign-in flows and their input checks, the browser pairing, the profile, the
// link of the play identity and what signing out does to it, and which secrets stay out of the log.
#include <gtest/gtest.h>

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/config.h"
#include "base/i18n.h"
#include "base/log.h"
#include "base/seal.h"
#include "base/text.h"
#include "base/version.h"
#include "bridge/state.h"
#include "fakes/fakeaccount.h"
#include "fakes/fakeservice.h"
#include "play/play.h"
#include "settings/exportimport.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "web/account.h"
#include "win/device.h"
#include "win/http.h"
#include "win/win32.h"

using nlohmann::json;
using namespace std::chrono_literals;
using testsupport::waitFor;

namespace {

// Fixed 32- and 64-character identities. The link tests below use lengths 31 and 40 as the
// variants that must change nothing.
const std::string kAcct(32, 'a'), kSec(64, 'b');
const std::string kOtherAcct(32, 'c'), kOtherSec(64, 'd');

// The stored form of a session: sealed with DPAPI for the current user, then base64. A failed seal
// gives the base64 of an empty string.
std::string sealed(const std::string& s) { return base64(dpapiProtect(s).value_or("")); }

// acctForm is shared with the account's worker tasks, so every helper here holds acctMu while it
// touches the form.
void resetForm() {
  std::lock_guard lk(acctMu);
  acctForm = acctFormState{};
}

// Returns a copy, so each assertion reads one snapshot rather than live state that a worker may
// still change.
acctFormState form() {
  std::lock_guard lk(acctMu);
  return acctForm;
}

void setForm(const std::function<void(acctFormState&)>& f) {
  std::lock_guard lk(acctMu);
  f(acctForm);
}

// busy is set while a form request runs, and waitFor(idle) is how the tests wait for a flow to
// finish.
bool idle() { return !form().busy; }

// Substring search over the session's toasts, done under their mutex.
bool hasToast(const std::string& text) {
  std::lock_guard lk(sessionState.mu);
  for (auto& t : sessionState.toasts)
    if (t.Text.find(text) != std::string::npos) return true;
  return false;
}

// Each test gets its own temporary app data and a config scope with the account fields emptied.
// The language is German, so every expected message below is German.
struct AccountFixture : ::testing::Test {
  // The temporary app data directory, so the tests read and write no real user files.
  testsupport::TempAppData dir{true};
  testsupport::cfgScope keep{[](Config& c) {
    c.language = "de";
    c.acct = kAcct;
    c.sec = kSec;
    c.playSeq = 7;
    c.acctSessionProtected.clear();
    c.acctEmail.clear();
    c.acctName.clear();
    c.acctUid.clear();
    c.acctRole.clear();
    c.acctMe.reset();
    c.acctMeAt = 0;
    c.gameLinked = false;
  }};
  fakes::FakeService svc;
  fakes::FakeAccount acct;
  std::mutex openedMu;
  std::vector<std::string> opened;

  // Routes the fake account through the fake service. The wait becomes a 1 ms sleep so polling
  // loops run quickly. The after-login hook does nothing, and opened addresses are recorded
  // instead of going to a browser.
  AccountFixture() {
    acct.setBase(svc.base());
    svc.add(acct.module());
    svc.install();
    resetForm();
    setAcctWait([](std::chrono::milliseconds) { Sleep(1); });
    setAcctAfterLogin([] {});
    setOpenURLHook([this](const std::string& u) {
      std::lock_guard lk(openedMu);
      opened.push_back(u);
    });
    std::lock_guard lk(sessionState.mu);
    sessionState.toasts.clear();
  }
  // Cancels any pairing and waits for idle before the hooks are cleared, so a task still running
  // does not outlive the hooks it calls.
  ~AccountFixture() override {
    // A pairing still polling ends at its next turn.
    acctCancelPair();
    waitFor(idle, 30s);
    setOpenURLHook({});
    setAcctWait({});
    setAcctAfterLogin({});
    resetForm();
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
    SetEnvironmentVariableW(L"ORVISK_GITHUB_API", nullptr);
  }
  std::vector<std::string> urls() {
    std::lock_guard lk(openedMu);
    return opened;
  }
  // Stores a sealed session and an e-mail address, which the tests below treat as signed in.
  void signedIn(const std::string& session = "sess-1") {
    updateCfg([&](Config* c) {
      c->acctSessionProtected = sealed(session);
      c->acctEmail = "ada@example.org";
    });
  }
};

// ============================================================== the wire layer

TEST_F(AccountFixture, RequestShapes) {
  // A GET sends op first, then the fields as the query, with lang replaced by the configured
  // language. A POST sends only op in the query and puts the fields in a JSON body. There a
  // caller's lang is kept and a missing lang is added from config. A request without fields still
  // gets a body holding only lang.
  struct {
    const char* why;
    const char* method;
    const char* op;
    std::optional<acctFields> fields;
    const char* language;
    const char* query;  // everything after the path
    json body;          // null: no body
  } cases[] = {
      {"a GET carries its fields as query, lang last of the sorted keys and replaced", "GET", "me",
       acctFields{{"device", "D1"}, {"lang", "fr"}}, "de", "op=me&device=D1&lang=de", nullptr},
      {"English asks in English", "GET", "me", acctFields{{"device", "D1"}}, "en", "op=me&device=D1&lang=en", nullptr},
      {"a POST keeps the caller's lang", "POST", "login", acctFields{{"email", "a@b"}, {"lang", "fr"}}, "de", "op=login",
       json{{"email", "a@b"}, {"lang", "fr"}}},
      {"a POST without lang gets the configured one", "POST", "resend", acctFields{{"email", "a@b"}}, "en",
       "op=resend", json{{"email", "a@b"}, {"lang", "en"}}},
      {"logout sends lang alone", "POST", "logout", std::nullopt, "de", "op=logout", json{{"lang", "de"}}},
  };
  // Every request in the table must carry this session as a Bearer header.
  signedIn("sess-shape");
  for (const auto& c : cases) {
    updateCfg([&](Config* k) { k->language = c.language; });
    // Counts the requests before the call, so the check sees exactly one new request.
    size_t before = svc.requestsTo("/api/account").size();
    acctReply r = acctReq(c.method, c.op, c.fields);
    EXPECT_EQ(r.error, "") << c.why;
    auto reqs = svc.requestsTo("/api/account");
    ASSERT_EQ(reqs.size(), before + 1) << c.why;
    const auto& q = reqs.back();
    EXPECT_EQ(q.method, c.method) << c.why;
    EXPECT_EQ(q.query, c.query) << c.why;
    EXPECT_EQ(q.header("user-agent"), "Pemmi/" + appVersion) << c.why;
    EXPECT_EQ(q.header("authorization"), "Bearer sess-shape") << c.why;
    if (c.body.is_null()) {
      EXPECT_EQ(q.body, "") << c.why;
      EXPECT_EQ(q.header("content-type"), "") << c.why;
    } else {
      EXPECT_EQ(json::parse(q.body, nullptr, false), c.body) << c.why << ": " << q.body;
      EXPECT_EQ(q.header("content-type"), "application/json") << c.why;
    }
  }
}

// A session is sent only when the stored text is valid base64 and opens under this user's DPAPI. A
// blob from elsewhere or text that is not base64 reads as no session, and no authorization header
// is sent.
TEST_F(AccountFixture, OnlyASessionThatOpensIsSentAsBearer) {
  struct {
    const char* why;
    std::string stored;
    const char* authorization;
  } cases[] = {
      {"none stored", "", ""},
      {"sealed for this user", sealed("sess-ok"), "Bearer sess-ok"},
      {"sealed elsewhere (no DPAPI blob of this user)", base64("someone else's blob"), ""},
      {"not base64", "###", ""},
  };
  for (const auto& c : cases) {
    updateCfg([&](Config* k) { k->acctSessionProtected = c.stored; });
    // substr(7) strips the leading "Bearer " to get the bare session that acctSession should
    // return.
    EXPECT_EQ(acctSession(), c.authorization[0] ? std::string(c.authorization).substr(7) : "") << c.why;
    acctReq("POST", "resend", acctFields{{"email", "a@b"}});
    EXPECT_EQ(svc.requestsTo("/api/account").back().header("authorization"), c.authorization) << c.why;
  }
}

// acctReply is {body, status, error}. With no answer the connection message shows. Otherwise the
// service's "error" string is used if it is not blank, and anything else gives the generic message
// with the status. A long text is cut to its first line and at most 90 code points.
TEST(AccountErr, MessageLines) {
  std::string longText = "Zeile eins\nZeile zwei " + std::string(200, 'x');
  struct {
    const char* why;
    acctReply r;
    std::string want;
  } cases[] = {
      {"no answer", {"", 0, "timeout"}, "Keine Verbindung – bitte später nochmal."},
      {"the service's text", {R"({"error":"Konto gesperrt"})", 403, ""}, "Konto gesperrt"},
      {"a blank text", {R"({"error":"  "})", 400, ""}, "Das hat nicht geklappt (400)"},
      {"no JSON", {"<html>bad gateway</html>", 502, ""}, "Das hat nicht geklappt (502)"},
      {"error of another type", {R"({"error":5})", 500, ""}, "Das hat nicht geklappt (500)"},
  };
  for (const auto& c : cases) EXPECT_EQ(acctErr(c.r), c.want) << c.why;
  std::string cut = acctErr({json({{"error", longText}}).dump(), 400, ""});
  EXPECT_EQ(cut.find('\n'), std::string::npos);
  EXPECT_LE(codePoints(cut), 90u);
  EXPECT_EQ(cut.rfind("Zeile eins", 0), 0u) << cut;
}

// Absent, null, false, numeric 0 and the empty string are off. Everything else is on, including
// the string "0", negative numbers, fractions and empty arrays or objects.
TEST(AccountFlexOn, Table) {
  struct {
    const char* raw;  // "" = the key is absent
    bool on;
  } cases[] = {
      {"", false},      {"null", false},   {"false", false}, {"0", false},  {R"("")", false},
      {"true", true},   {"1", true},       {R"("0")", true}, {R"("x")", true}, {"2", true},
      {"0.5", true},    {"[]", true},      {"{}", true},     {"-1", true},
  };
  for (const auto& c : cases) {
    // Builds {"joined": raw} from the case, or {} when the key should be absent.
    json doc = json::parse(std::string("{") + (c.raw[0] ? std::string("\"joined\":") + c.raw : "") + "}");
    auto it = doc.find("joined");
    EXPECT_EQ(flexOn(it == doc.end() ? nullptr : &*it), c.on) << c.raw;
  }
}

// The environment value wins, then the host name. An empty or missing host gives "PC". deviceBody
// adds the device id, device name and kind "app" to the caller's fields and keeps those fields.
TEST(AccountDevice, NameAndFields) {
  struct {
    const char* env;
    std::optional<std::string> host;
    const char* want;
  } cases[] = {
      {"BUERO-PC", std::string("buero"), "BUERO-PC"},
      {"", std::string("laptop"), "laptop"},
      {"", std::string(""), "PC"},
      {"", std::nullopt, "PC"},
  };
  for (const auto& c : cases) EXPECT_EQ(computerNameOf(c.env, c.host), c.want) << c.env;
  acctFields f = deviceBody({{"email", "a@b"}});
  EXPECT_EQ(f.at("device"), deviceID());
  EXPECT_EQ(f.at("deviceName"), computerName());
  EXPECT_EQ(f.at("kind"), "app");
  EXPECT_EQ(f.at("email"), "a@b");
}

// The fault makes the service answer with a reply far larger than the limit. The body arrives cut
// to exactly 1 MiB and no longer parses as a session, so nothing is stored and the form shows the
// session error.
TEST_F(AccountFixture, AHugeReplyIsCutAndReadsAsOneWithoutFields) {
  acct.queue("verify", fakes::FakeReply::json(200, R"({"session":"s","user":{}})"));
  svc.setFaults({0, false, false, size_t(3) << 20, 0});
  acctReply r = acctReq("POST", "verify", acctFields{{"code", "1234"}});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body.size(), size_t(1) << 20);
  EXPECT_FALSE(takeSession(r.body));
  EXPECT_EQ(getCfg().acctSessionProtected, "");
  EXPECT_EQ(form().msg, "Das hat nicht geklappt (session)");
}

// Each field is read by type: a numeric role becomes empty, a member that is not an object is
// dropped, and the string "0" counts as joined. acctMeJson writes only known fields, so "extra" is
// lost and the output reads back. A user that is not an object, or a top level that is not an
// object, gives no profile.
TEST(AccountRecords, ProfileReadsByTypeAndStoresItsOwnForm) {
  json in = json::parse(R"({"user":{"id":"u1","email":"a@b","name":"Ada","created":1700000000000,"role":5},
    "org":{"id":"o","name":"Firma","seats":5,"used":3,"owner":true,"members":[{"email":"x@y","joined":"0"},7]},
    "role":"admin","game":{"acct":"g1"},"extra":{"deep":[1,2,3]}})");
  auto me = readAcctMe(in);
  ASSERT_TRUE(me);
  EXPECT_EQ(me->user.name, "Ada");
  EXPECT_EQ(me->user.role, "") << "a role of another type reads as none";
  ASSERT_TRUE(me->org);
  EXPECT_EQ(me->org->used, 3);
  ASSERT_EQ(me->org->members.size(), 1u) << "a member that is no object is left out";
  EXPECT_TRUE(me->org->members[0].joined) << "a text holding a zero is on";
  EXPECT_EQ(*me->gameAcct, "g1");
  json out = acctMeJson(*me);
  EXPECT_FALSE(out.contains("extra")) << out.dump();
  EXPECT_EQ(readAcctMe(out)->org->name, "Firma") << "what is stored reads back";
  EXPECT_FALSE(readAcctMe(json::parse(R"({"user":"nobody"})")));
  EXPECT_FALSE(readAcctMe(json::array()));
}

// ============================================================== the forms

TEST_F(AccountFixture, InputChecksSendNothing) {
  // Lengths are counted in characters, not bytes: seven umlauts fail the 8-character rule, and
  // "äöü" is 6 bytes but only 3 characters. A failed check shows an amber hint and sends no
  // request.
  struct {
    const char* why;
    const char* mode;
    std::function<void()> click;
    acctInput in;
    const char* hint;  // "" = sent
    const char* op;
  } cases[] = {
      {"register without @", "register", acctRegister, {"ada.example.org", "geheim123"}, "Bitte eine gültige", "register"},
      {"7 characters whatever their bytes", "register", acctRegister, {"a@b", "äöüäöüä"}, "mindestens 8 Zeichen", "register"},
      {"8 characters with umlauts pass", "register", acctRegister, {"a@b", "äöüäöüäö"}, "", "register"},
      {"login without password", "login", acctLogin, {"a@b", ""}, "Bitte E-Mail und Passwort", "login"},
      {"a 5-digit second factor", "totp", acctLogin, {"a@b", "pw", "", "", "12345"}, "6-stelligen Code", "login"},
      {"6 characters, one of them two bytes", "totp", acctLogin, {"a@b", "pw", "", "", "12345ä"}, "6-stelligen Code", "login"},
      {"6 bytes, 3 characters", "totp", acctLogin, {"a@b", "pw", "", "", "äöü"}, "6-stelligen Code", "login"},
      {"6 digits", "totp", acctLogin, {"a@b", "pw", "", "", "123456"}, "", "login"},
      {"3 characters of an e-mail code", "verify", acctVerify, {"a@b", "", "", "abc"}, "Code aus der E-Mail", "verify"},
      {"3 characters in 4 bytes", "verify", acctVerify, {"a@b", "", "", "äbc"}, "Code aus der E-Mail", "verify"},
      {"4 characters are sent", "verify", acctVerify, {"a@b", "", "", "abcd"}, "", "verify"},
      {"forgot without @", "forgot", acctForgot, {"nobody"}, "Bitte eine gültige", "forgot"},
      {"a short new password", "reset", acctReset, {"a@b", "", "", "424242", "", "kurz"}, "mindestens 8 Zeichen", "reset"},
  };
  // Resets the form each time, so no message or mode from one case carries into the next.
  for (const auto& c : cases) {
    resetForm();
    setForm([&](acctFormState& f) {
      f.mode = c.mode;
      f.email = c.in.email;
      f.pass = c.in.pass;
      f.code = c.in.code;
      f.totp = c.in.totp;
      f.newPass = c.in.newPass;
    });
    // Counts calls before the click, so only a request from this click counts as sent.
    size_t before = acct.calls(c.op).size();
    c.click();
    ASSERT_TRUE(waitFor(idle, 30s)) << c.why;
    bool sent = acct.calls(c.op).size() > before;
    if (c.hint[0]) {
      EXPECT_FALSE(sent) << c.why;
      EXPECT_NE(form().msg.find(c.hint), std::string::npos) << c.why << ": " << form().msg;
      EXPECT_EQ(form().msgColour, acctAmber) << c.why;
    } else {
      EXPECT_TRUE(sent) << c.why;
    }
  }
}

// The reply is read by its content whatever its status: needTotp switches to the totp step,
// needVerify to verify, and a session signs in. The service's error text replaces the default one.
// The second step sends the password again together with the code.
TEST_F(AccountFixture, LoginRepliesAreReadWhateverTheirStatus) {
  struct {
    const char* why;
    const char* mode;
    const char* totp;
    fakes::FakeReply reply;
    const char* mode2;
    const char* msg;
    bool signedIn;
  } cases[] = {
      {"needTotp on 401", "login", "", fakes::FakeReply::json(401, R"({"needTotp":true})"), "totp",
       "Zwei-Faktor-Anmeldung", false},
      {"a wrong code, with the service's text", "totp", "111111",
       fakes::FakeReply::json(401, R"({"needTotp":true,"error":"Code abgelaufen"})"), "totp", "Code abgelaufen", false},
      {"a wrong code, without text", "totp", "111111", fakes::FakeReply::json(200, R"({"needTotp":true})"), "totp",
       "Der Code stimmt nicht", false},
      {"needVerify on 403", "login", "", fakes::FakeReply::json(403, R"({"needVerify":true})"), "verify",
       "Bitte bestätige zuerst", false},
      {"a plain refusal", "login", "", fakes::FakeReply::json(401, R"({"error":"Falsches Passwort"})"), "login",
       "Falsches Passwort", false},
      {"signed in", "login", "", fakes::FakeReply::json(200, R"({"session":"s-9","user":{"email":"Ada@Example.org"}})"),
       "login", "", true},
  };
  for (const auto& c : cases) {
    resetForm();
    updateCfg([](Config* k) { k->acctSessionProtected.clear(); });
    setForm([&](acctFormState& f) {
      f.mode = c.mode;
      f.email = "ada@example.org";
      f.pass = "geheim123";
      f.totp = c.totp;
    });
    acct.queue("login", c.reply);
    acctLogin();
    ASSERT_TRUE(waitFor(idle, 30s)) << c.why;
    auto sent = acct.calls("login").back().body;
    // The totp field is sent only from the totp step.
    EXPECT_EQ(sent.contains("totp"), std::string(c.mode) == "totp") << c.why;
    EXPECT_EQ(sent.value("password", ""), "geheim123") << c.why << ": the second step sends the password again";
    EXPECT_EQ(form().mode, c.mode2) << c.why;
    if (c.msg[0]) {
      EXPECT_NE(form().msg.find(c.msg), std::string::npos) << c.why << ": " << form().msg;
    }
    EXPECT_EQ(acctLoggedIn(), c.signedIn) << c.why;
  }
}

// Calls takeSession directly. The session is stored only in sealed form, and the e-mail is taken
// from the form, trimmed and lower-cased, because the user in the reply has none. Password and
// code fields are emptied, the name stays, resetEdits is set, a toast appears, and the after-login
// hook runs, possibly later, hence the wait.
TEST_F(AccountFixture, ASignInStoresTheSessionSealedAndEmptiesTheSecretFields) {
  setForm([](acctFormState& f) {
    f.email = "  Ada@Example.ORG ";
    f.pass = "geheim123";
    f.name = "Ada";
    f.code = "424242";
    f.totp = "123456";
    f.newPass = "neuesPasswort";
  });
  bool afterRan = false;
  setAcctAfterLogin([&] { afterRan = true; });
  ASSERT_TRUE(takeSession(R"({"session":"sess-42","user":{"id":"u9","name":"Ada L","role":"admin"}})"));
  Config c = getCfg();
  EXPECT_EQ(c.acctSessionProtected.find("sess-42"), std::string::npos) << "never in clear";
  EXPECT_EQ(acctSession(), "sess-42");
  EXPECT_EQ(c.acctEmail, "ada@example.org") << "the form's address, lower case, when the user has none";
  EXPECT_EQ(c.acctUid, "u9");
  EXPECT_EQ(c.acctRole, "admin");
  acctFormState f = form();
  EXPECT_EQ(f.pass + f.code + f.totp + f.newPass, "");
  EXPECT_EQ(f.name, "Ada");
  EXPECT_TRUE(f.resetEdits);
  EXPECT_TRUE(hasToast("Angemeldet ♥ ada@example.org"));
  EXPECT_TRUE(waitFor([&] { return afterRan; }, 30s));
}

// Register leads to verify. A wrong code leaves the user signed out and the fake's code signs in.
// A reset whose answer holds no session returns to login with the new password already filled in.
TEST_F(AccountFixture, RegisterVerifyResetAndResend) {
  setForm([](acctFormState& f) {
    f.mode = "register";
    f.email = "ada@example.org";
    f.pass = "geheim123";
    f.name = "Ada";
  });
  acctRegister();
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_EQ(form().mode, "verify");
  EXPECT_EQ(form().msg, "Fast geschafft! Wir haben dir einen 6-stelligen Code geschickt: ada@example.org");
  auto reg = acct.calls("register").back().body;
  EXPECT_EQ(reg.value("name", ""), "Ada");
  EXPECT_EQ(reg.value("kind", ""), "app");
  EXPECT_EQ(reg.value("device", ""), deviceID());

  acctResend();
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_NE(form().msg.find("Neuer Code ist unterwegs"), std::string::npos);

  setForm([](acctFormState& f) { f.code = "999999"; });
  acctVerify();
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_EQ(form().msg, "Der Code stimmt nicht.");
  EXPECT_FALSE(acctLoggedIn());
  setForm([](acctFormState& f) { f.code = "424242"; });
  acctVerify();
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_TRUE(acctLoggedIn());

  // A reset without a session in its answer leaves the new password for the sign-in form.
  updateCfg([](Config* k) { k->acctSessionProtected.clear(); });
  acct.queue("reset", fakes::FakeReply::json(200, "{}"));
  setForm([](acctFormState& f) {
    f.mode = "reset";
    f.newPass = "neuesPasswort";
  });
  acctReset();
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_EQ(form().mode, "login");
  EXPECT_EQ(form().pass, "neuesPasswort");
  EXPECT_EQ(form().msg, "Passwort geändert – du kannst dich jetzt anmelden.");
}

// The fault delays the answer by 800 ms, so the form is still busy for the second forgot and the
// browser sign-in. Both are dropped, only one forgot request goes out, and the flow ends in reset
// mode.
TEST_F(AccountFixture, ASecondClickWhileARequestRunsIsDropped) {
  svc.setFaults({800, false, false, 0, 0});
  setForm([](acctFormState& f) { f.email = "ada@example.org"; });
  acctForgot();
  EXPECT_TRUE(form().busy);
  acctForgot();
  acctBrowserLogin();
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_EQ(acct.calls("forgot").size(), 1u);
  EXPECT_EQ(acct.calls("device-start").size(), 0u);
  EXPECT_EQ(form().mode, "reset");
}

// ============================================================== browser pairing

TEST(AccountPairing, AddressAndLifetime) {
  // The address always uses the configured service base and takes only the pair code from the
  // call. Hosts, look-alike hosts and trailing text from the reply are ignored, and the code is
  // percent-encoded.
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"https://brelvo.test");
  struct {
    const char* url;
    const char* code;
    const char* want;
  } cases[] = {
      {"https://brelvo.test/konto?pair=AB-12", "AB-12", "https://brelvo.test/konto?pair=AB-12"},
      {"https://evil.test/konto?pair=AB-12", "AB-12", "https://brelvo.test/konto?pair=AB-12"},
      {"https://brelvo.test.evil.test/konto?pair=AB", "AB", "https://brelvo.test/konto?pair=AB"},
      {"https://brelvo.test/konto?pair=AB\" --x", "AB", "https://brelvo.test/konto?pair=AB"},
      {"", "A B&c", "https://brelvo.test/konto?pair=A%20B%26c"},
      {"https://brelvo.test/konto?pair=", "Q", "https://brelvo.test/konto?pair=Q"},
  };
  for (const auto& c : cases) EXPECT_EQ(pairAddress(c.url, c.code), c.want) << c.url;
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);

  // Zero, negative and above-600 lifetimes become 600 seconds; values from 1 to 600 are kept.
  struct {
    int64_t expiresIn;
    int64_t seconds;
  } lives[] = {{0, 600}, {-5, 600}, {900, 600}, {601, 600}, {1, 1}, {120, 120}, {600, 600}};
  for (const auto& l : lives) EXPECT_EQ(pairLifetime(l.expiresIn).count(), l.seconds) << l.expiresIn;
}

// Answers of 429, 503, 500 and pending all keep the polling going, and the fifth poll signs in.
// The browser is opened once, on the service's own page.
TEST_F(AccountFixture, PairingGoesOnThroughBusyRepliesAndSignsIn) {
  acct.update([](fakes::FakeAccount::Script& s) { s.pairURL = "https://evil.test/konto?pair=WXYZ-1234"; });
  acct.queue("device-poll", fakes::FakeReply::json(429, "{}"));
  acct.queue("device-poll", fakes::FakeReply::json(503, "{}"));
  acct.queue("device-poll", fakes::FakeReply::json(500, "oops"));
  acct.queue("device-poll", fakes::FakeReply::json(200, R"({"pending":true})"));
  acct.update([](fakes::FakeAccount::Script& s) { s.paired = true; });
  acctBrowserLogin();
  ASSERT_TRUE(waitFor([] { return acctLoggedIn(); }, 30s)) << form().msg;
  EXPECT_EQ(acct.calls("device-poll").size(), 5u);
  ASSERT_EQ(urls().size(), 1u);
  EXPECT_EQ(urls()[0], svc.base() + "/konto?pair=WXYZ-1234") << "our own page, not the reply's";
  auto start = acct.calls("device-start").back().body;
  EXPECT_EQ(start.value("device", ""), deviceID());
  EXPECT_EQ(form().mode, "login");
  EXPECT_EQ(form().pairCode, "");
  EXPECT_EQ(acctSession(), "sess-1");
}

// A 403 is a refusal in the browser and shown in its own colour, with the service's text if it has
// one. Any other ending is the amber error with its status. Every case returns to login, not
// signed in.
TEST_F(AccountFixture, PairingEndings) {
  struct {
    const char* why;
    fakes::FakeReply poll;
    const char* msg;
    uint32_t colour;
  } cases[] = {
      {"declined with the service's text", fakes::FakeReply::json(403, R"({"error":"Abgelehnt von dir"})"),
       "Abgelehnt von dir", 0x6E6EF0},
      {"declined", fakes::FakeReply::json(403, "{}"), "Die Anmeldung wurde im Browser abgelehnt.", 0x6E6EF0},
      {"gone", fakes::FakeReply::json(410, "{}"), "Das hat nicht geklappt (410)", acctAmber},
      {"200 without session or pending", fakes::FakeReply::json(200, "{}"), "Das hat nicht geklappt (200)", acctAmber},
  };
  for (const auto& c : cases) {
    resetForm();
    acct.queue("device-poll", c.poll);
    acctBrowserLogin();
    ASSERT_TRUE(waitFor([] { return form().mode == "login" && !form().busy && !form().msg.empty(); }, 30s)) << c.why;
    EXPECT_EQ(form().msg, c.msg) << c.why;
    EXPECT_EQ(form().msgColour, c.colour) << c.why;
    EXPECT_FALSE(acctLoggedIn()) << c.why;
  }
}

// Program time moves only through the waits, by 2 s each. With a lifetime of 7 s, polls run at 2,
// 4 and 6 s.
TEST_F(AccountFixture, PairingExpiresAtItsDeadline) {
  testsupport::heldClock clock;
  // Every wait is 2 s of the program's clock; the service never confirms.
  setAcctWait([&](std::chrono::milliseconds d) {
    clock.advance(d);
    Sleep(1);
  });
  acct.update([](fakes::FakeAccount::Script& s) { s.expiresIn = 7; });
  acctBrowserLogin();
  ASSERT_TRUE(waitFor([] { return !form().msg.empty(); }, 30s));
  EXPECT_EQ(form().msg, "Die Anmeldung im Browser ist abgelaufen – bitte noch einmal starten.");
  EXPECT_EQ(form().mode, "login");
  EXPECT_EQ(acct.calls("device-poll").size(), 3u) << "at 2, 4 and 6 s; at 8 s it had expired";
}

// The start answer is held for 600 ms, so the cancel arrives while the start is still pending.
// When the start answers, its result is thrown away: no page, message or poll follows.
TEST_F(AccountFixture, ACancelDuringTheStartOpensNothing) {
  acct.queue("device-start", [&] {
    auto r = fakes::FakeReply::json(200, json({{"code", "C1"}, {"poll", "poll-1"}, {"expiresIn", 60}}).dump());
    r.stallMs = 600;
    return r;
  }());
  acctBrowserLogin();
  ASSERT_TRUE(waitFor([&] { return acct.calls("device-start").size() == 1; }, 30s));
  acctCancelPair();
  ASSERT_TRUE(waitFor(idle, 30s));
  // The start has answered and its task ended: nothing was opened or shown.
  EXPECT_TRUE(urls().empty());
  EXPECT_EQ(form().msg, "");
  EXPECT_EQ(form().mode, "login");
  EXPECT_EQ(acct.calls("device-poll").size(), 0u);

  // A cancel while polling ends the polling before its next request.
  acctBrowserLogin();
  ASSERT_TRUE(waitFor([&] { return acct.calls("device-poll").size() >= 1; }, 30s));
  acctCancelPair();
  size_t polls = acct.calls("device-poll").size();
  // A poll already in flight may still land, but no more than one after the cancel.
  EXPECT_FALSE(waitFor([&] { return acct.calls("device-poll").size() > polls + 1; }, 300ms));
  EXPECT_EQ(form().msg, "");
  EXPECT_FALSE(acctLoggedIn());
}

// ============================================================== profile, link, sign-out

TEST_F(AccountFixture, FetchingTheProfile) {
  acct.update([](fakes::FakeAccount::Script& s) {
    s.org = {{"id", "o1"}, {"name", "Firma"}, {"seats", 5}, {"used", 3}, {"owner", true}};
  });
  // Without a session, no request is made and the fetch returns false.
  EXPECT_FALSE(acctFetchMe(true)) << "signed out: nothing is asked";
  EXPECT_TRUE(acct.calls("me").empty());

  signedIn();
  EXPECT_TRUE(acctFetchMe(true));
  Config c = getCfg();
  EXPECT_EQ(c.acctName, "Ada");
  EXPECT_GT(c.acctMeAt, 0);
  ASSERT_TRUE(readAcctMe(*c.acctMe)->org);
  EXPECT_EQ(form().msg, "Konto ist aktuell ✓");
  // The profile query carries the device id and lang, in that order after op.
  EXPECT_EQ(acct.calls("me").back().query, "op=me&device=" + deviceID() + "&lang=de");

  struct {
    const char* why;
    fakes::FakeFaults f;
    bool announce;
    const char* msg;
  } fails[] = {
      {"no connection, announced", {0, false, false, 0, 0}, true, "Keine Verbindung – bitte später nochmal."},
      {"a 500, announced", {0, false, false, 0, 500}, true, "Das hat nicht geklappt (500)"},
      {"a 500, quiet", {0, false, false, 0, 500}, false, ""},
  };
  // The connection case points the service at an unreachable local port, and install() restores it
  // afterwards. A failed fetch never signs out. Only an announced fetch shows its failure in the
  // form.
  for (const auto& f : fails) {
    acctSetMsg("", 0);
    svc.setFaults(f.f);
    if (std::string(f.why).find("connection") != std::string::npos)
      SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1");
    EXPECT_FALSE(acctFetchMe(f.announce)) << f.why;
    EXPECT_EQ(form().msg, f.msg) << f.why;
    EXPECT_TRUE(acctLoggedIn()) << f.why;
    svc.install();
    svc.setFaults({});
  }
}

// A 401 on a quiet fetch signs out. The session and uid are cleared, but the e-mail and name stay
// for the sign-in form, and a toast is shown.
TEST_F(AccountFixture, AnExpiredSessionOnAQuietFetchSignsOutWithAToast) {
  signedIn("sess-old");  // the service wants "sess-1"
  updateCfg([](Config* k) {
    k->acctName = "Ada";
    k->acctUid = "u1";
  });
  EXPECT_FALSE(acctFetchMe(false));
  Config c = getCfg();
  EXPECT_EQ(c.acctSessionProtected, "");
  EXPECT_EQ(c.acctUid, "");
  EXPECT_EQ(c.acctEmail, "ada@example.org") << "kept for the sign-in form";
  EXPECT_EQ(c.acctName, "Ada");
  EXPECT_TRUE(hasToast("Deine Anmeldung ist abgelaufen"));
  EXPECT_TRUE(form().resetEdits);
}

// A profile answer that comes after the user signed out and in again belongs to the old session:
// a 401 does not sign the new one out, a 200 is not stored for it.
TEST_F(AccountFixture, ALateProfileAnswerLeavesANewerSessionAlone) {
  // A service whose "me" answers wait until the test lets them go.
  struct gate {
    std::mutex mu;
    std::condition_variable cv;
    int arrived = 0;
    bool open = false;
  };
  // Shared with the request handler on the service's thread, so it lives in a shared_ptr.
  auto g = std::make_shared<gate>();
  fakes::FakeService held;
  // Added before the account module, so every "me" request passes this gate first. Returning
  // nullopt then hands it on to the account module.
  held.add([g](const fakes::FakeRequest& r) -> std::optional<fakes::FakeReply> {
    if (r.query.rfind("op=me&", 0) != 0) return std::nullopt;
    std::unique_lock lk(g->mu);
    g->arrived++;
    g->cv.notify_all();
    g->cv.wait(lk, [&] { return g->open; });
    return std::nullopt;  // the account service answers
  });
  held.add(acct.module());
  held.install();

  // The second case signs in anew with the same session text as the old one, and its answer must
  // still be dropped.
  const struct {
    const char* why;
    const char* asked;  // the session the request goes with; the service wants "sess-1"
  } cases[] = {
      {"a 401 for the old session", "sess-old"},
      {"a 200 for the old session", "sess-1"},
  };
  for (const auto& k : cases) {
    updateCfg([](Config* c) {
      c->acctName.clear();
      c->acctMeAt = 0;
    });
    {
      std::lock_guard lk(sessionState.mu);
      sessionState.toasts.clear();
    }
    signedIn(k.asked);
    {
      std::lock_guard lk(g->mu);
      g->arrived = 0;
      g->open = false;
    }
    // The fetch runs on its own thread, because the gate blocks it until the test opens the gate.
    std::thread fetch([] { acctFetchMe(false); });
    EXPECT_TRUE(waitFor([&] {
      std::lock_guard lk(g->mu);
      return g->arrived == 1;
    })) << k.why;
    signedIn("sess-1");  // signed in anew while the answer is on its way
    std::string now = getCfg().acctSessionProtected;
    {
      std::lock_guard lk(g->mu);
      g->open = true;
      g->cv.notify_all();
    }
    fetch.join();
    Config c = getCfg();
    EXPECT_EQ(c.acctSessionProtected, now) << k.why;
    EXPECT_FALSE(hasToast("Deine Anmeldung ist abgelaufen")) << k.why;
    EXPECT_EQ(c.acctName, "") << k.why;
    EXPECT_EQ(c.acctMeAt, 0) << k.why;
  }
}

// The request always sends this PC's identity. An answer naming the same identity only sets
// linked. A different valid identity replaces it: the outbox is merged into pending ({claude 2,
// pets 1} plus {claude 3, fed 4} gives {claude 5, fed 4, pets 1}), the play state is dropped and
// playSeq stays 7. A 31-character acct, a 40-character sec or ok false changes nothing.
TEST_F(AccountFixture, LinkingTheGame) {
  struct {
    const char* why;
    std::string acct, sec;
    bool ok;
    bool swapped;
    bool linked;
  } cases[] = {
      {"the account takes this PC's identity", kAcct, kSec, true, false, true},
      {"the account has its own", kOtherAcct, kOtherSec, true, true, true},
      {"31 characters change nothing", std::string(31, 'c'), kOtherSec, true, false, false},
      {"a secret the play client cannot use keeps the old identity", kOtherAcct, std::string(40, 'd'), true, false,
       false},
      {"not ok", kOtherAcct, kOtherSec, false, false, false},
  };
  for (const auto& c : cases) {
    updateCfg([](Config* k) {
      k->acct = kAcct;
      k->sec = kSec;
      k->gameLinked = false;
      k->playMigrated = false;
      k->playPending = countMap(std::map<std::string, int64_t>{{"claude", 2}, {"pets", 1}});
      k->playOutbox = cow<playBatch>(playBatch{7, {{"claude", 3}, {"fed", 4}}, "2026-12-16"});
      k->playState = rawJson(json{{"level", 9}});
    });
    signedIn();
    acct.queue("link-game", fakes::FakeReply::json(
                                200, json({{"ok", c.ok}, {"acct", c.acct}, {"sec", c.sec}}).dump()));
    uint64_t gen = playIdentityGen.load();
    acctLinkGame();
    Config k = getCfg();
    auto sent = acct.calls("link-game").back().body;
    EXPECT_EQ(sent.value("acct", ""), kAcct) << c.why;
    EXPECT_EQ(sent.value("sec", ""), kSec) << c.why;
    EXPECT_EQ(k.gameLinked, c.linked) << c.why;
    EXPECT_EQ(playIdentityGen.load() != gen, c.swapped) << c.why;
    if (c.swapped) {
      EXPECT_EQ(k.acct, c.acct) << c.why;
      EXPECT_EQ(k.sec, c.sec) << c.why;
      EXPECT_FALSE(k.playOutbox.present()) << c.why;
      EXPECT_EQ(*k.playPending, (std::map<std::string, int64_t>{{"claude", 5}, {"fed", 4}, {"pets", 1}})) << c.why;
      EXPECT_FALSE(k.playState.present()) << c.why;
      EXPECT_TRUE(k.playMigrated) << c.why;
      EXPECT_EQ(k.playSeq, 7) << c.why;
      EXPECT_TRUE(hasToast("Spielstand mit deinem Pemmi-Konto verbunden")) << c.why;
    } else {
      EXPECT_EQ(k.acct, kAcct) << c.why;
      EXPECT_EQ(k.sec, kSec) << c.why;
      EXPECT_TRUE(k.playOutbox.present()) << c.why;
      EXPECT_EQ(k.playPending->at("claude"), 2) << c.why;
      EXPECT_TRUE(k.playState.present()) << c.why;
    }
  }
}

// Signing out gives a new identity only when the game is linked, either by the flag or by a stored
// profile naming the current acct. The new identity is 32 and 64 characters long, with playSeq 0
// and empty pending counts. The e-mail and name stay, and the profile and the flag are cleared.
TEST_F(AccountFixture, SigningOutGivesALinkedIdentityAFreshStart) {
  struct {
    const char* why;
    bool gameLinked;
    const char* profileGame;  // the stored profile's game "acct"; nullptr: no profile
    bool fresh;
  } cases[] = {
      {"linked by flag", true, nullptr, true},
      {"linked by the profile", false, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},
      {"the profile names another identity", false, "cccccccccccccccccccccccccccccccc", false},
      {"the profile names none", false, "", false},
      {"not linked", false, nullptr, false},
  };
  for (const auto& c : cases) {
    updateCfg([&](Config* k) {
      k->acct = kAcct;
      k->sec = kSec;
      k->playSeq = 7;
      k->gameLinked = c.gameLinked;
      k->acctName = "Ada";
      k->acctMe.reset();
      if (c.profileGame) k->acctMe = rawJson(json{{"user", {{"id", "u"}}}, {"game", {{"acct", c.profileGame}}}});
      k->playPending = countMap(std::map<std::string, int64_t>{{"claude", 2}});
      k->playOutbox = cow<playBatch>(playBatch{7, {{"claude", 3}}, "2026-12-16"});
      k->playState = rawJson(json{{"level", 9}});
    });
    signedIn();
    acctRun("logout", acctLogout);
    ASSERT_TRUE(waitFor(idle, 30s)) << c.why;
    Config k = getCfg();
    EXPECT_FALSE(acctLoggedIn()) << c.why;
    // The logout request still carries the session that was active when it started.
    EXPECT_EQ(acct.calls("logout").back().authorization, "Bearer sess-1") << c.why;
    EXPECT_EQ(k.acctEmail, "ada@example.org") << c.why;
    EXPECT_EQ(k.acctName, "Ada") << c.why;
    EXPECT_FALSE(k.acctMe.present()) << c.why;
    EXPECT_FALSE(k.gameLinked) << c.why;
    EXPECT_EQ(form().msgColour, 0x8CD682u) << c.why;
    if (c.fresh) {
      EXPECT_EQ(k.acct.size(), 32u) << c.why;
      EXPECT_NE(k.acct, kAcct) << c.why;
      EXPECT_EQ(k.sec.size(), 64u) << c.why;
      EXPECT_EQ(k.playSeq, 0) << c.why;
      EXPECT_TRUE(k.playPending->empty()) << c.why << ": the old identity's counts never go out under the new one";
      EXPECT_FALSE(k.playOutbox.present()) << c.why;
      EXPECT_FALSE(k.playState.present()) << c.why;
    } else {
      EXPECT_EQ(k.acct, kAcct) << c.why;
      EXPECT_EQ(k.playSeq, 7) << c.why;
      EXPECT_EQ(k.playPending->at("claude"), 2) << c.why;
      EXPECT_TRUE(k.playOutbox.present()) << c.why;
    }
  }

  // Without a connection the sign-out still happens on this PC.
  signedIn();
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1");
  acctRun("logout", acctLogout);
  ASSERT_TRUE(waitFor(idle, 30s));
  EXPECT_FALSE(acctLoggedIn());
  EXPECT_EQ(form().msgColour, 0x8CD682u);
}

// Runs every flow that handles a secret: the password, the second factor, the session, the pair
// code and the poll token. It then checks that none of them shows up in the log or the export, and
// that the export leaves out the sealed session field.
TEST_F(AccountFixture, SecretsStayOutOfTheLogAndTheExport) {
  acct.update([](fakes::FakeAccount::Script& s) {
    s.totp = "654321";
    s.session = "sess-very-secret-77";
    s.pairCode = "PAIR-9911";
  });
  setForm([](acctFormState& f) {
    f.email = "ada@example.org";
    f.pass = "geheim123";
  });
  acctLogin();
  ASSERT_TRUE(waitFor(idle, 30s));
  setForm([](acctFormState& f) { f.totp = "654321"; });
  acctLogin();
  ASSERT_TRUE(waitFor(idle, 30s));
  ASSERT_TRUE(acctLoggedIn()) << form().msg;
  EXPECT_TRUE(acctFetchMe(true));
  acctRun("logout", acctLogout);
  ASSERT_TRUE(waitFor(idle, 30s));
  acctBrowserLogin();
  ASSERT_TRUE(waitFor([] { return form().mode == "pair"; }, 30s));
  acctCancelPair();
  signedIn("sess-very-secret-77");

  std::string log = testsupport::readFile(logPath());
  EXPECT_NE(log.find("account: signed in"), std::string::npos) << log;
  std::string exported = exportText(getCfg(), "x");
  for (const char* secret : {"geheim123", "654321", "sess-very-secret-77", "PAIR-9911", "poll-1"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(exported.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(exported.find("acctSessionProtected"), std::string::npos);
}

// Zero and negative times give a dash. Otherwise the result is the local date as dd.mm.yyyy,
// always 10 characters.
TEST(AccountDay, Format) {
  EXPECT_EQ(fmtDay(0), "–");
  EXPECT_EQ(fmtDay(-5), "–");
  std::tm t = localTm(wallTime(std::chrono::milliseconds(1700000000000)));
  char want[16];
  snprintf(want, sizeof want, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  EXPECT_EQ(fmtDay(1700000000000), want);
  EXPECT_EQ(fmtDay(1700000000000).size(), 10u);
}

}  // namespace
