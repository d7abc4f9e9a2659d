// The account with the maker's web service: the wire layer (one request function, its error line,
// the device fields, the sealed session, the records the service returns), the sign-in flows and
// the form state the account page draws. Everything works without an account.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "win/device.h"

struct Config;

// ---- the wire layer ----

// Named values of a request; every value the program sends is text.
using acctFields = std::map<std::string, std::string>;
struct acctReply {
  std::string body;   // at most 1 MiB: a longer reply is cut there
  int status = 0;     // 0 with error
  std::string error;  // the transport error; "" when an answer came, whatever its status
};
// One request to "<web service>/api/account?op=<op>": a GET with the fields as query (the configured
// "lang" replacing the caller's), or a POST of the fields as one JSON object (a caller's "lang"
// kept). Carries the stored session as bearer. 20 s in all. Background tasks only.
acctReply acctReq(const std::string& method, const std::string& op, const std::optional<acctFields>& fields);
// The message line for a failed request: no connection, the service's "error" text, or
// "Das hat nicht geklappt (<status>)".
std::string acctErr(const acctReply& r);
// Adds "device", "deviceName" and "kind" ("app") and returns the record.
acctFields deviceBody(acctFields f);
// This PC's name: COMPUTERNAME, else the system's host name, else "PC".
std::string computerName();
// The same rule over given values (host: none when the query failed).
std::string computerNameOf(const std::string& envValue, const std::optional<std::string>& host);
// The stored session in clear; "" when none is stored or it does not open for this Windows user.
std::string acctSession();
// The configuration holds an account session.
bool acctLoggedIn(const Config& c);
bool acctLoggedIn();
// A value read leniently as on/off: absent, null, false, 0 and "" are off, anything else on.
bool flexOn(const nlohmann::json* v);

// The records of the service, each read by type with a fallback and within bounds.
struct acctUser {
  std::string id, email, name;
  bool verified = false;
  std::string lang;
  int64_t created = 0;  // ms since the Unix epoch; 0 or less = unknown
  std::string role;
};
struct acctOrgMember {
  std::string email;
  bool joined = false;
  bool owner = false;
};
struct acctOrg {
  std::string id, name;
  int64_t seats = 0, used = 0;
  bool owner = false, active = false;
  std::vector<acctOrgMember> members;
};
struct acctMe {
  acctUser user;
  std::optional<acctOrg> org;
  std::string role;
  std::optional<std::string> gameAcct;  // "game": {"acct": ...}
};
acctUser readAcctUser(const nlohmann::json& j);
// None when j is no object or its "user" is there but no object.
std::optional<acctMe> readAcctMe(const nlohmann::json& j);
// The stored form (configuration key "acctMe"): empty members left out.
nlohmann::json acctMeJson(const acctMe& m);

// ---- the form state of the account page ----

struct acctFormState {
  std::string mode = "login";  // login register verify totp forgot reset pair
  std::string msg;
  uint32_t msgColour = 0;
  bool busy = false;
  uint64_t pairGen = 0;        // raised by every browser sign-in and every cancel
  std::string pairCode, pairURL;
  steadyTime pairDeadline{};
  bool resetEdits = false;     // the next paint recreates the edit fields empty
  std::string email, pass, name, code, totp, newPass;
};
// The one form state and its lock; held only to read or change it, never across a call out.
extern std::mutex acctMu;
extern acctFormState acctForm;

// Message colours of the forms: the amber of hints (colOk and colErr for the rest).
constexpr uint32_t acctAmber = 0x50C8FA;

struct acctInput {
  std::string email, pass, name, code, totp, newPass;
};
// The six texts: e-mail, name and both codes trimmed, the passwords as typed.
acctInput acctIn();
void acctSetMsg(const std::string& text, uint32_t colour);
void acctSetMode(const std::string& mode);
std::string acctGetMode();
// Runs body as the task "account-<op>", one at a time: a call while one runs is dropped.
void acctRun(const std::string& op, std::function<void()> body);

// The form buttons (GUI thread): check the form, then start the request.
void acctRegister();
void acctVerify();
void acctLogin();
void acctResend();
void acctForgot();
void acctReset();
void acctBrowserLogin();
void acctCancelPair();
// Polls a started pairing every 2 s while gen is current.
void acctPollPair(uint64_t gen, const std::string& poll);

// Stores the session of a sign-in reply; true when signed in.
bool takeSession(const std::string& body);
// Fetches the profile (op "me"); announce shows the outcome in the message line. True when stored.
bool acctFetchMe(bool announce);
// Links this PC's play identity to the account (taking the account's when it has another).
void acctLinkGame();
// Forgets the account on this PC (no request); a linked play identity is replaced by a fresh one.
void acctForget();
// The sign-out: op "logout", then acctForget and the confirmation.
void acctLogout();
// The task "account": keeps the profile current. Never returns.
void accountLoop();
// "DD.MM.YYYY" of ms since the Unix epoch, local time; "–" for 0 or less.
std::string fmtDay(int64_t ms);

// The second-factor code is 6 single-byte characters; the e-mail code longer than 3 characters.
bool totpCodeOK(const std::string& code);
bool mailCodeOK(const std::string& code);
// The browser page of a pairing: the service's url when it is our own pairing page, else ours with the code.
std::string pairAddress(const std::string& url, const std::string& code);
// When a pairing of expiresIn seconds ends: 1..600 taken, anything else 10 minutes.
std::chrono::seconds pairLifetime(int64_t expiresIn);

// ---- seams for tests ----
// How the account tasks wait (the pairing poll, the loop).
using acctWaitFn = std::function<void(std::chrono::milliseconds d)>;
void setAcctWait(acctWaitFn fn);  // empty: the real wait
// What runs after a sign-in (the profile, the link, a play sync).
void setAcctAfterLogin(std::function<void()> fn);  // empty: the real work
