/*
 * Talks to the account service and drives the account form: register, verify, login with an
 * optional authenticator code, resend, forgot and reset, browser pairing, profile fetch,
 * game-identity linking and sign-out. Every request goes through acctReq. The form operations read
 * the trimmed input under acctMu and check it locally. acctRun then sends the request on a
 * background task, with the busy flag keeping a second one out, and the reply sets the form's
 * message and mode. Any reply carrying a session goes through takeSession, which seals it into the
 * config and starts the after-login work. Config writes compare the stored sealed session, and
 * pairing compares pairGen, so work started before a sign-out, sign-in or cancel does not act on
 * the newer state.
 */
#include "web/account.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/log.h"
#include "base/seal.h"
#include "base/text.h"
#include "base/version.h"
#include "base/wide.h"
#include "base/wake.h"
#include "bridge/state.h"
#include "play/play.h"
#include "bridge/toast.h"
#include "web/update.h"
#include "web/webclient.h"
#include "win/guard.h"
#include "win/http.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/windows.h"

using nlohmann::json;
using namespace std::chrono_literals;

// ============================================================== the wire layer

namespace {
// Replies are read up to 1 MiB: acctReq sets this as the request's maximum, and every JSON parse
// of a reply gets the same cap.
constexpr size_t kReplyCap = 1u << 20;
// Texts kept from a profile, and the members listed of an organisation.
constexpr size_t kTextCap = 512;
constexpr size_t kMembersCap = 500;

// Only "en" selects English; any other configured language, an empty one included, is sent as
// "de".
std::string langValue() { return cfgValue(&Config::language) == "en" ? "en" : "de"; }

// Every text kept from a reply is cut by cutUtf8 to kTextCap, so a huge name or email cannot grow
// the stored profile.
std::string textOf(const json& j, const char* key) { return cutUtf8(jsonText(j, key), kTextCap); }
}  // namespace

// GET puts the fields into the query string and POST into a JSON body. When httpDo reports a
// failure, the reply has an empty body, status 0 and the error text; callers take a non-empty
// error as no connection and read the status otherwise.
acctReply acctReq(const std::string& method, const std::string& op, const std::optional<acctFields>& fields) {
  std::string path = "/api/account?op=" + urlEscape(op);
  HttpRequest req = webRequest(method, "", 20000);
  if (method == "GET") {
    acctFields q = fields.value_or(acctFields{});
    // For GET, lang always overwrites a lang given in fields; for POST, a caller's lang is kept.
    q["lang"] = langValue();
    path += "&" + urlQuery(q);
  } else {
    json body = json::object();
    if (fields)
      for (auto& [k, v] : *fields) body[k] = v;
    if (!body.contains("lang")) body["lang"] = langValue();
    // The replace handler turns invalid UTF-8 from the form into replacement characters, so dump
    // does not throw on odd input.
    req.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    req.headers.push_back({"Content-Type", "application/json"});
  }
  req.url += path;
  // Without a stored session no Authorization header is sent, which is what register, login and
  // the other sign-in steps rely on.
  if (std::string s = acctSession(); !s.empty()) req.headers.push_back({"Authorization", "Bearer " + s});
  req.maxBytes = kReplyCap;
  req.cutAtMax = true;
  // The bearer session and the passwords go to the service only, never along a redirect.
  req.followRedirects = false;
  HttpResponse r = httpDo(req);
  if (!r.ok()) return {"", 0, r.error};
  return {std::move(r.body), r.status, ""};
}

// A transport error gives the no-connection text. Otherwise playErrText works from the body, with
// a fallback that names the status, e.g. "Das hat nicht geklappt (500)".
std::string acctErr(const acctReply& r) {
  if (!r.error.empty()) return L("Keine Verbindung – bitte später nochmal.");
  return playErrText(r.body, L(std::string("Das hat nicht geklappt")) + " (" + itoa(r.status) + ")");
}

// Adds the device id, the computer's name and kind "app", overwriting any of these keys already in
// f.
acctFields deviceBody(acctFields f) {
  f["device"] = deviceID();
  f["deviceName"] = computerName();
  f["kind"] = "app";
  return f;
}

// The environment value wins, then the DNS host name, then "PC". For example, an empty
// COMPUTERNAME with host "desk7" gives "desk7".
std::string computerNameOf(const std::string& envValue, const std::optional<std::string>& host) {
  if (!envValue.empty()) return envValue;
  if (host && !host->empty()) return *host;
  return "PC";
}

std::string computerName() {
  std::optional<std::string> host;
  wchar_t buf[256];
  DWORD n = 256;
  // On success n holds the length without the terminator; on failure, for example a name longer
  // than the buffer, host stays empty.
  if (GetComputerNameExW(ComputerNameDnsHostname, buf, &n)) host = u8(std::wstring_view(buf, n));
  return computerNameOf(envVar(L"COMPUTERNAME"), host);
}

// Empty when nothing is stored, the base64 does not decode or dpapiUnprotect fails; then requests
// go out without a session.
std::string acctSession() {
  std::string enc = cfgValue(&Config::acctSessionProtected);
  if (enc.empty()) return "";
  auto sealed = unbase64(enc);
  if (!sealed) return "";
  return dpapiUnprotect(*sealed).value_or("");
}

// Both overloads only check that a sealed session is stored, not that it can still be unsealed.
bool acctLoggedIn(const Config& c) { return !c.acctSessionProtected.empty(); }
bool acctLoggedIn() { return !cfgValue(&Config::acctSessionProtected).empty(); }

// Reads a loosely typed flag. For example null, "", 0 and a missing member give false; true, "x",
// 5, 0.5 and any object or list give true.
bool flexOn(const json* v) {
  if (!v) return false;
  switch (v->type()) {
    case json::value_t::null: return false;
    case json::value_t::boolean: return v->get<bool>();
    case json::value_t::string: return !v->get_ref<const std::string&>().empty();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return v->dump() != "0";
    default: return true;  // other numbers are never written as a lone "0"; objects and lists count as on
  }
}

// Each text is cut to kTextCap; members missing from j give whatever jsonText, jsonInt and
// jsonBool return for them.
acctUser readAcctUser(const json& j) {
  acctUser u;
  u.id = textOf(j, "id");
  u.email = textOf(j, "email");
  u.name = textOf(j, "name");
  u.verified = jsonBool(j, "verified");
  u.lang = textOf(j, "lang");
  u.created = jsonInt(j, "created");
  u.role = textOf(j, "role");
  return u;
}

// Nothing is returned for a non-object reply or a user member that is not an object. org and game
// are read only when they are objects. Members that are not objects are skipped, and reading stops
// at kMembersCap kept members.
std::optional<acctMe> readAcctMe(const json& j) {
  if (!j.is_object()) return std::nullopt;
  const json* user = jsonMember(j, "user");
  if (user && !user->is_object()) return std::nullopt;
  acctMe m;
  if (user) m.user = readAcctUser(*user);
  m.role = textOf(j, "role");
  if (const json* o = jsonMember(j, "org"); o && o->is_object()) {
    acctOrg org;
    org.id = textOf(*o, "id");
    org.name = textOf(*o, "name");
    org.seats = jsonInt(*o, "seats");
    org.used = jsonInt(*o, "used");
    org.owner = jsonBool(*o, "owner");
    org.active = jsonBool(*o, "active");
    if (const json* ms = jsonMember(*o, "members"); ms && ms->is_array())
      for (const json& e : *ms) {
        if (org.members.size() >= kMembersCap) break;
        if (!e.is_object()) continue;
        org.members.push_back({textOf(e, "email"), flexOn(jsonMember(e, "joined")), jsonBool(e, "owner")});
      }
    m.org = std::move(org);
  }
  // gameAcct is set even when acct is missing or empty; forgetSession checks for an empty value
  // itself.
  if (const json* g = jsonMember(j, "game"); g && g->is_object()) m.gameAcct = textOf(*g, "acct");
  return m;
}

// Writes the shape readAcctMe reads, so the copy stored in the config reads back in forgetSession.
// Optional flags and texts are written only when set; joined is written as true, which flexOn
// reads as on.
json acctMeJson(const acctMe& m) {
  json u = {{"id", m.user.id},         {"email", m.user.email}, {"name", m.user.name},
            {"verified", m.user.verified}, {"lang", m.user.lang},   {"created", m.user.created}};
  if (!m.user.role.empty()) u["role"] = m.user.role;
  json out = {{"user", u}};
  if (m.org) {
    json o = {{"id", m.org->id}, {"name", m.org->name}, {"seats", m.org->seats}, {"used", m.org->used},
              {"owner", m.org->owner}};
    if (m.org->active) o["active"] = true;
    if (!m.org->members.empty()) {
      json ms = json::array();
      for (auto& e : m.org->members) {
        json x = {{"email", e.email}};
        if (e.joined) x["joined"] = true;
        if (e.owner) x["owner"] = true;
        ms.push_back(x);
      }
      o["members"] = ms;
    }
    out["org"] = o;
  }
  if (!m.role.empty()) out["role"] = m.role;
  if (m.gameAcct) out["game"] = {{"acct", *m.gameAcct}};
  return out;
}

// ============================================================== the form state

std::mutex acctMu;
// Shared between the settings window and the account tasks; every access holds acctMu.
acctFormState acctForm;

namespace {
// Guards both seams; each is copied under the lock and called outside it, so a seam may itself
// take the lock.
std::mutex seamMu;
acctWaitFn waitSeam;
std::function<void()> afterLoginSeam;

// Waits for d. With no seam set, it waits on a signal that is never raised, so the wait always
// lasts the full d.
void acctWait(std::chrono::milliseconds d) {
  acctWaitFn fn;
  {
    std::lock_guard lk(seamMu);
    fn = waitSeam;
  }
  if (fn) return fn(d);
  static wakeSignal never;  // the loops end with the process; nothing wakes them early
  never.wait(d);
}

void repaint() { windowCalls().repaint(); }

// Colours of the message line (COLORREF).
uint32_t okColour() { return colOk; }
uint32_t errColour() { return colErr; }

std::string lowerEmail(const std::string& s) { return lowerText(s); }
}  // namespace

void setAcctWait(acctWaitFn fn) {
  std::lock_guard lk(seamMu);
  waitSeam = std::move(fn);
}

void setAcctAfterLogin(std::function<void()> fn) {
  std::lock_guard lk(seamMu);
  afterLoginSeam = std::move(fn);
}

// Email, name and both codes are trimmed; the passwords are kept exactly as typed.
acctInput acctIn() {
  std::lock_guard lk(acctMu);
  return {trimSpace(acctForm.email), acctForm.pass,          trimSpace(acctForm.name),
          trimSpace(acctForm.code),  trimSpace(acctForm.totp), acctForm.newPass};
}

// The lock is released before repaint, so painting may read the form under acctMu without
// deadlock.
void acctSetMsg(const std::string& text, uint32_t colour) {
  {
    std::lock_guard lk(acctMu);
    acctForm.msg = text;
    acctForm.msgColour = colour;
  }
  repaint();
}

void acctSetMode(const std::string& mode) {
  {
    std::lock_guard lk(acctMu);
    acctForm.mode = mode;
  }
  repaint();
}

std::string acctGetMode() {
  std::lock_guard lk(acctMu);
  return acctForm.mode;
}

// A call made while busy returns without running body. The busy flag is set and the message
// cleared under one lock. endBusy's destructor clears busy and repaints when body returns and also
// when it throws.
void acctRun(const std::string& op, std::function<void()> body) {
  {
    std::lock_guard lk(acctMu);
    if (acctForm.busy) return;
    acctForm.busy = true;
    acctForm.msg.clear();
  }
  repaint();
  goSafe("account-" + op, [body = std::move(body)] {
    struct endBusy {
      ~endBusy() {
        {
          std::lock_guard lk(acctMu);
          acctForm.busy = false;
        }
        repaint();
      }
    } onEveryWay;
    body();
  });
}

// ============================================================== checks

namespace {
// Only the presence of '@' is checked; the service judges the rest.
bool hasAt(const std::string& email) { return email.find('@') != std::string::npos; }
// Counts code points, not bytes: eight umlauts pass although they take sixteen bytes.
bool passwordOK(const std::string& p) { return codePoints(p) >= 8; }
}  // namespace

// Six bytes that are also six code points means six single-byte characters. "123456" passes,
// "12345é" fails (seven bytes), and letters are not refused here.
bool totpCodeOK(const std::string& code) { return code.size() == 6 && codePoints(code) == 6; }
// More than three code points: "abcd" passes, "abc" does not.
bool mailCodeOK(const std::string& code) { return codePoints(code) > 3; }

// The service's url is used only when it starts with the pairing prefix, has something after it,
// and the rest is only letters, digits, "-._~" or "%". For example, a url ending in "pair=AB-12"
// is kept, while one ending in "pair=x&y" is rebuilt from the escaped code.
std::string pairAddress(const std::string& url, const std::string& code) {
  std::string prefix = webServiceBase() + "/konto?pair=";
  if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0) {
    // Only characters a query value keeps as they are: the browser is handed nothing else.
    bool plain = std::all_of(url.begin() + long(prefix.size()), url.end(), [](char ch) {
      unsigned char c = (unsigned char)ch;
      return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
    });
    if (plain) return url;
  }
  return prefix + urlEscape(code);
}

// Accepts 1 to 600 seconds: 120 gives 120 s, while 0, a negative value or 900 gives 600 s.
std::chrono::seconds pairLifetime(int64_t expiresIn) {
  return expiresIn >= 1 && expiresIn <= 600 ? std::chrono::seconds(expiresIn) : std::chrono::seconds(600);
}

// ============================================================== the session

bool takeSession(const std::string& body) {
  json j = parseJsonIn(body, "account reply", kReplyCap);
  std::string session = j.is_object() ? jsonText(j, "session") : "";
  if (session.empty()) {
    acctSetMsg(playErrText(body, L(std::string("Das hat nicht geklappt")) + " (session)"), errColour());
    return false;
  }
  acctUser u;
  if (const json* uj = jsonMember(j, "user"); uj && uj->is_object()) u = readAcctUser(*uj);
  // Only a sealed session is kept: one that cannot be sealed is neither stored nor used.
  std::optional<std::string> sealed = dpapiProtect(session);
  std::string enc = sealed ? base64(*sealed) : "";
  if (enc.empty()) {
    logf("account: the session could not be sealed; not signed in");
    acctSetMsg(L("Die Anmeldung konnte auf diesem PC nicht sicher gespeichert werden."), errColour());
    return false;
  }
  // When the reply names no email, the form's email is stored in lower case.
  std::string formEmail = acctIn().email;
  std::string email = u.email.empty() ? lowerEmail(formEmail) : u.email;
  applyCfgBG([&](Config* c) {
    c->acctSessionProtected = enc;
    c->acctUid = u.id;
    c->acctName = u.name;
    c->acctRole = u.role;
    c->acctEmail = email;
    // Clearing the profile and acctMeAt makes accountLoop see a fetch as due even if the
    // after-login fetch fails.
    c->acctMe.reset();
    c->acctMeAt = 0;
  });
  {
    std::lock_guard lk(acctMu);
    acctForm.pass.clear();
    acctForm.code.clear();
    acctForm.totp.clear();
    acctForm.newPass.clear();
    // Together with the cleared secrets, this makes the form rebuild its edit fields so no typed
    // password or code stays in them.
    acctForm.resetEdits = true;
    acctForm.mode = "login";
  }
  logf("account: signed in");
  updToast(L(std::string("Angemeldet ♥")) + " " + email, okColour());
  // A seam set by setAcctAfterLogin replaces the default, which fetches the profile, links the
  // game identity and syncs, in that order, on its own task.
  std::function<void()> after;
  {
    std::lock_guard lk(seamMu);
    after = afterLoginSeam;
  }
  if (!after)
    after = [] {
      acctFetchMe(false);
      acctLinkGame();
      playSync();
    };
  goSafe("account-after-login", after);
  repaint();
  return true;
}

// ============================================================== the form operations

void acctRegister() {
  // Local check failures only show an amber message; no request is sent. A 200 switches the form
  // to verify mode.
  acctInput in = acctIn();
  if (!hasAt(in.email)) return acctSetMsg(L("Bitte eine gültige E-Mail-Adresse eingeben."), acctAmber);
  if (!passwordOK(in.pass)) return acctSetMsg(L("Das Passwort braucht mindestens 8 Zeichen."), acctAmber);
  acctRun("register", [in] {
    acctReply r = acctReq("POST", "register", deviceBody({{"email", in.email}, {"password", in.pass}, {"name", in.name}}));
    if (!r.error.empty() || r.status != 200) return acctSetMsg(acctErr(r), errColour());
    acctSetMode("verify");
    acctSetMsg(L(std::string("Fast geschafft! Wir haben dir einen 6-stelligen Code geschickt:")) + " " + in.email,
               okColour());
  });
}

// The verify reply itself carries the session, so a correct code signs in directly.
void acctVerify() {
  acctInput in = acctIn();
  if (!mailCodeOK(in.code)) return acctSetMsg(L("Bitte den Code aus der E-Mail eingeben."), acctAmber);
  acctRun("verify", [in] {
    acctReply r = acctReq("POST", "verify", deviceBody({{"email", in.email}, {"code", in.code}}));
    if (!r.error.empty() || r.status != 200) return acctSetMsg(acctErr(r), errColour());
    takeSession(r.body);
  });
}

// In totp mode a well-formed code is required before sending. The reply flags are read before the
// status: a reply with needTotp switches to totp mode whatever its status is, and a second failing
// code shows the service's error.
void acctLogin() {
  acctInput in = acctIn();
  if (!hasAt(in.email) || in.pass.empty()) return acctSetMsg(L("Bitte E-Mail und Passwort eingeben."), acctAmber);
  bool withCode = acctGetMode() == "totp";
  if (withCode && !totpCodeOK(in.totp))
    return acctSetMsg(L("Bitte den 6-stelligen Code aus deiner Authenticator-App eingeben."), acctAmber);
  acctRun("login", [in, withCode] {
    acctFields f = deviceBody({{"email", in.email}, {"password", in.pass}});
    if (withCode) f["totp"] = in.totp;
    acctReply r = acctReq("POST", "login", f);
    if (r.error.empty()) {
      json j = parseJsonIn(r.body, "account reply", kReplyCap);
      if (jsonBool(j, "needTotp")) {
        acctSetMode("totp");
        if (withCode)
          acctSetMsg(playErrText(r.body, L("Der Code stimmt nicht – bitte nochmal.")), errColour());
        else
          acctSetMsg(L("Zwei-Faktor-Anmeldung: bitte den Code aus deiner Authenticator-App eingeben."), okColour());
        return;
      }
      if (jsonBool(j, "needVerify")) {
        acctSetMode("verify");
        acctSetMsg(L("Bitte bestätige zuerst deine E-Mail – wir haben dir einen neuen Code geschickt."), acctAmber);
        return;
      }
      // Only a 200 without either flag signs in; every other reply, or a transport error, ends
      // with acctErr's text.
      if (r.status == 200) {
        takeSession(r.body);
        return;
      }
    }
    acctSetMsg(acctErr(r), errColour());
  });
}

// The email is not checked locally; the service answers for an empty or malformed one.
void acctResend() {
  acctInput in = acctIn();
  acctRun("resend", [in] {
    acctReply r = acctReq("POST", "resend", acctFields{{"email", in.email}});
    if (!r.error.empty() || r.status != 200) return acctSetMsg(acctErr(r), errColour());
    acctSetMsg(L("Neuer Code ist unterwegs – schau auch im Spam-Ordner nach."), okColour());
  });
}

// The form moves to reset mode on any 200, since the message must not tell whether the address has
// an account.
void acctForgot() {
  acctInput in = acctIn();
  if (!hasAt(in.email)) return acctSetMsg(L("Bitte eine gültige E-Mail-Adresse eingeben."), acctAmber);
  acctRun("forgot", [in] {
    acctReply r = acctReq("POST", "forgot", acctFields{{"email", in.email}});
    if (!r.error.empty() || r.status != 200) return acctSetMsg(acctErr(r), errColour());
    acctSetMode("reset");
    acctSetMsg(L("Wenn es ein Konto mit dieser Adresse gibt, ist jetzt ein Code unterwegs."), okColour());
  });
}

// Only the new password is checked locally; the code is left to the service.
void acctReset() {
  acctInput in = acctIn();
  if (!passwordOK(in.newPass)) return acctSetMsg(L("Das Passwort braucht mindestens 8 Zeichen."), acctAmber);
  acctRun("reset", [in] {
    acctReply r =
        acctReq("POST", "reset", deviceBody({{"email", in.email}, {"code", in.code}, {"password", in.newPass}}));
    if (!r.error.empty() || r.status != 200) return acctSetMsg(acctErr(r), errColour());
    // When the reply carries no usable session, the message takeSession set is replaced below, and
    // the new password is carried into the login form.
    if (takeSession(r.body)) return;
    {
      std::lock_guard lk(acctMu);
      acctForm.pass = in.newPass;
      acctForm.mode = "login";
      acctForm.resetEdits = true;  // the password field is made anew with the new password
    }
    acctSetMsg(L("Passwort geändert – du kannst dich jetzt anmelden."), okColour());
  });
}

// ============================================================== browser pairing

namespace {
// A pairing is alive only while its generation is current and the form still shows pair mode; a
// cancel or any mode change ends it.
bool pairAlive(uint64_t gen) {
  std::lock_guard lk(acctMu);
  return acctForm.pairGen == gen && acctForm.mode == "pair";
}

// Acts only for the current generation. An empty msg leaves the existing message untouched.
void endPair(uint64_t gen, const std::string& msg, uint32_t colour) {
  {
    std::lock_guard lk(acctMu);
    if (acctForm.pairGen != gen) return;
    acctForm.pairCode.clear();
    acctForm.pairURL.clear();
    if (acctForm.mode == "pair") acctForm.mode = "login";
    if (!msg.empty()) {
      acctForm.msg = msg;
      acctForm.msgColour = colour;
    }
  }
  repaint();
}
}  // namespace

// Refused while busy or already pairing. The new generation lets a cancel stop this start and its
// poll loop, which both run on the same task.
void acctBrowserLogin() {
  uint64_t gen;
  {
    std::lock_guard lk(acctMu);
    if (acctForm.busy || acctForm.mode == "pair") return;
    gen = ++acctForm.pairGen;
    acctForm.busy = true;
    acctForm.msg.clear();
  }
  repaint();
  goSafe("account-browser-login", [gen] {
    acctReply r;
    bool started = false;
    std::string code, poll, url;
    int64_t expiresIn = 0;
    // The busy flag ends with the start, also when the start throws.
    struct endBusy {
      ~endBusy() {
        {
          std::lock_guard lk(acctMu);
          acctForm.busy = false;
        }
        repaint();
      }
    };
    {
      endBusy onEveryWay;
      r = acctReq("POST", "device-start", acctFields{{"device", deviceID()}, {"deviceName", computerName()}});
      if (r.error.empty() && r.status == 200) {
        json j = parseJsonIn(r.body, "account reply", kReplyCap);
        code = jsonText(j, "code");
        poll = jsonText(j, "poll");
        url = jsonText(j, "url");
        expiresIn = jsonInt(j, "expiresIn");
        // A url is not required: without a usable one, pairAddress builds the address from the
        // code.
        started = j.is_object() && !code.empty() && !poll.empty();
      }
    }
    {
      std::lock_guard lk(acctMu);
      if (acctForm.pairGen != gen) return;  // cancelled meanwhile: nothing opens, nothing shows
    }
    if (!started) return acctSetMsg(acctErr(r), errColour());
    std::string address = pairAddress(url, code);
    {
      std::lock_guard lk(acctMu);
      // Checked again because the lock was released while the address was built.
      if (acctForm.pairGen != gen) return;
      acctForm.pairCode = code;
      acctForm.pairURL = address;
      acctForm.pairDeadline = steadyNow() + pairLifetime(expiresIn);
      acctForm.mode = "pair";
    }
    repaint();
    // The browser opens only after the form shows the code, then this task goes on to poll.
    openURL(address);
    acctPollPair(gen, poll);
  });
}

// Polls every 2 s until the deadline. No connection, 429 and 5xx are retried, and "pending" waits
// on. A session signs in, 403 means refused in the browser, and anything else ends with an amber
// error.
void acctPollPair(uint64_t gen, const std::string& poll) {
  for (;;) {
    acctWait(2s);
    steadyTime deadline;
    {
      std::lock_guard lk(acctMu);
      if (acctForm.pairGen != gen || acctForm.mode != "pair") return;
      deadline = acctForm.pairDeadline;
    }
    if (steadyNow() > deadline)
      return endPair(gen, L("Die Anmeldung im Browser ist abgelaufen – bitte noch einmal starten."), acctAmber);
    acctReply r = acctReq("POST", "device-poll", acctFields{{"poll", poll}});
    // Checked after the request, so a reply that arrives after a cancel is dropped.
    if (!pairAlive(gen)) return;
    if (!r.error.empty() || r.status == 429 || r.status >= 500) {
      repaint();
      continue;
    }
    if (r.status == 200) {
      json j = parseJsonIn(r.body, "account reply", kReplyCap);
      if (jsonBool(j, "pending")) {
        repaint();
        continue;
      }
      if (!jsonText(j, "session").empty()) {
        // A 200 without pending or a session falls through to the generic error below.
        endPair(gen, "", 0);
        takeSession(r.body);
        return;
      }
    }
    if (r.status == 403)
      return endPair(gen, playErrText(r.body, L("Die Anmeldung wurde im Browser abgelehnt.")), errColour());
    return endPair(gen, acctErr(r), acctAmber);
  }
}

// Bumping the generation makes a running start or poll drop out at its next check, without waiting
// for it.
void acctCancelPair() {
  {
    std::lock_guard lk(acctMu);
    acctForm.pairGen++;
    acctForm.pairCode.clear();
    acctForm.pairURL.clear();
    if (acctForm.mode == "pair") acctForm.mode = "login";
    acctForm.msg.clear();
  }
  repaint();
}

// ============================================================== profile, link, sign-out

namespace {
bool forgetSession(const std::optional<std::string>& only);
}  // namespace

// Returns true only when the profile was stored. announce decides whether failures and success
// show in the form; a 401 always toasts when it signs out.
bool acctFetchMe(bool announce) {
  // The answer belongs to the session it was asked with: a sign-out or a new sign-in meanwhile
  // is neither undone nor signed out by it.
  std::string sent = cfgValue(&Config::acctSessionProtected);
  if (sent.empty()) return false;
  acctReply r = acctReq("GET", "me", acctFields{{"device", deviceID()}});
  if (!r.error.empty()) {
    if (announce) acctSetMsg(L("Keine Verbindung – bitte später nochmal."), acctAmber);
    return false;
  }
  if (r.status == 401) {
    // Forgets only if the session sent is still the stored one, so an old 401 cannot sign out a
    // newer sign-in.
    if (!forgetSession(sent)) return false;
    logf("account: the session is no longer valid; signed out");
    updToast(L("Deine Anmeldung ist abgelaufen – bitte unter Einstellungen → Konto neu anmelden."), colWarn);
    return false;
  }
  if (r.status != 200) {
    if (announce) acctSetMsg(acctErr(r), acctAmber);
    return false;
  }
  std::optional<acctMe> me = readAcctMe(parseJsonIn(r.body, "account reply", kReplyCap));
  if (!me) return false;
  // The top-level role wins; the user's role is used when it is empty.
  std::string role = me->role.empty() ? me->user.role : me->role;
  json stored = acctMeJson(*me);
  int64_t now = std::chrono::duration_cast<std::chrono::seconds>(wallNow().time_since_epoch()).count();
  bool kept = false;
  applyCfgBG([&](Config* c) {
    if (c->acctSessionProtected != sent) return;  // signed out or in anew while the fetch ran
    kept = true;
    c->acctMe = rawJson(stored);
    // An empty id or email in the reply keeps the stored one, while name and role are overwritten
    // even when empty.
    if (!me->user.id.empty()) c->acctUid = me->user.id;
    if (!me->user.email.empty()) c->acctEmail = me->user.email;
    c->acctName = me->user.name;
    c->acctRole = role;
    c->acctMeAt = now;
  });
  if (kept && announce) acctSetMsg(L("Konto ist aktuell ✓"), okColour());
  return kept;
}

namespace {
// What a play identity replacement does after its configuration change.
void identityReplaced() {
  refreshOwned(getCfg());
  playSyncSoon();
}

// Empty text passes, so callers check the length first.
bool isHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit((unsigned char)c); });
}
}  // namespace

// Sends this PC's game identity. If the account answers with the same one, it is only marked
// linked. If it answers with another well-formed one, this PC adopts it, provided the identity and
// session are unchanged.
void acctLinkGame() {
  ensureAccount();
  Config c = getCfg();
  if (c.acct.empty() || !acctLoggedIn(c)) return;
  acctReply r = acctReq("POST", "link-game", acctFields{{"acct", c.acct}, {"sec", c.sec}});
  if (!r.error.empty() || r.status != 200) return;
  json j = parseJsonIn(r.body, "account reply", kReplyCap);
  if (!j.is_object() || !jsonBool(j, "ok")) return;
  std::string acct = jsonText(j, "acct"), sec = jsonText(j, "sec");
  if (acct.empty()) return;
  if (acct == c.acct) {
    applyCfgBG([&](Config* k) {
      if (k->acct == acct) k->gameLinked = true;
    });
    return;
  }
  // The play client takes only an identity of its own shape; anything else would be thrown away
  // by its next sync and the progress with it, so the old identity stays in use.
  if (acct.size() != 32 || sec.size() != 64 || !isHex(acct) || !isHex(sec)) {
    logf("account: the account's game identity has an unusable form; this PC keeps its own");
    return;
  }
  playIdentityGen++;
  bool swapped = false;
  applyCfgBG([&](Config* k) {
    if (k->acct != c.acct || k->acctSessionProtected.empty()) return;  // replaced or signed out meanwhile
    // Counts still waiting in the outbox move into pending. For example, pending {a:2} and outbox
    // {a:1,b:3} become {a:3,b:3}.
    if (k->playOutbox.present() && !k->playOutbox->counts.empty()) {
      std::map<std::string, int64_t> m = *k->playPending;
      for (auto& [key, n] : k->playOutbox->counts) m[key] += n;
      k->playPending = countMap(std::move(m));
    }
    k->playOutbox.reset();
    k->acct = acct;
    k->sec = sec;
    k->playState.reset();
    k->playMigrated = true;
    k->gameLinked = true;
    swapped = true;
  });
  if (!swapped) return;
  logf("account: the play identity is now the account's");
  identityReplaced();
  updToast(L("Spielstand mit deinem Pemmi-Konto verbunden ✓"), okColour());
}

namespace {
// Forgets the account on this PC; with only given, only while that sealed session is the stored one.
bool forgetSession(const std::optional<std::string>& only) {
  // The random identity is drawn before the config change, outside it.
  std::string a = randHex(16), s = randHex(32);
  bool replaced = false, forgot = false;
  applyCfgBG([&](Config* c) {
    if (only && c->acctSessionProtected != *only) return;  // signed in anew meanwhile
    forgot = true;
    playIdentityGen++;
    bool linked = c->gameLinked;
    // Also counts as linked when the stored profile's game account equals this PC's identity, even
    // if gameLinked was never set.
    if (!linked && c->acctMe.present() && c->acctMe->is_object()) {
      std::optional<acctMe> me = readAcctMe(*c->acctMe);
      linked = me && me->gameAcct && !me->gameAcct->empty() && *me->gameAcct == c->acct;
    }
    c->acctSessionProtected.clear();
    c->acctUid.clear();
    c->acctRole.clear();
    c->acctMe.reset();
    c->acctMeAt = 0;
    if (linked) {
      // The account's progress stays with the account: this PC starts a fresh identity, and
      // nothing counted under the old one goes out under the new one. Without random bytes the
      // identity is left empty and the play client draws one before its next sync.
      c->acct = a.empty() || s.empty() ? "" : a;
      c->sec = a.empty() || s.empty() ? "" : s;
      c->playSeq = 0;
      c->playPending.reset();
      c->playOutbox.reset();
      c->playState.reset();
      c->playMigrated = true;
      replaced = true;
    }
    c->gameLinked = false;
  });
  // False when a newer session was stored meanwhile; then neither the form nor the identity is
  // touched.
  if (!forgot) return false;
  if (replaced) identityReplaced();
  {
    std::lock_guard lk(acctMu);
    acctForm.resetEdits = true;
    acctForm.mode = "login";
  }
  logf("account: signed out on this PC");
  repaint();
  return true;
}
}  // namespace

void acctForget() { forgetSession(std::nullopt); }

// The service's answer is ignored, so signing out on this PC works offline too.
void acctLogout() {
  acctReq("POST", "logout", std::nullopt);
  acctForget();
  acctSetMsg(L("Du bist abgemeldet. Pemmi bleibt natürlich bei dir."), okColour());
}

// First check after 10 s, then every 15 min. A fetch runs when none was stored or the last is over
// 6 h (21600 s) old, for example one stored 7 h ago.
void accountLoop() {
  acctWait(10s);
  for (;;) {
    Config c = getCfg();
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(wallNow().time_since_epoch()).count();
    if (acctLoggedIn(c) && (c.acctMeAt == 0 || now - c.acctMeAt > 6 * 3600)) acctFetchMe(false);
    acctWait(15min);
  }
}

// Milliseconds since the epoch as a local date dd.mm.yyyy, and a dash for zero or less; in a UTC
// zone, 86400000 gives 02.01.1970.
std::string fmtDay(int64_t ms) {
  if (ms <= 0) return "–";
  std::tm t = localTm(wallTime(std::chrono::milliseconds(ms)));
  char buf[32];
  snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
  return buf;
}
