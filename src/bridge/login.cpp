// The loopback "/callback" server uses Boost.Beast; it stays in this one file (slow to compile).
#include "bridge/login.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <windows.h>
#include <bcrypt.h>

#include <condition_variable>
#include <future>

#include "base/config.h"
#include "base/files.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/secrets.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/cloud.h"
#include "bridge/oauth.h"
#include "bridge/state.h"
#include "bridge/usage.h"

using json = nlohmann::json;

namespace {

// One running browser sign-in: its cancel signal and the one-slot mailbox of the callback.
struct loginRun {
  std::mutex mu;
  std::condition_variable cv;
  // Makes the waiter in startOAuthLogin return without touching the status text.
  bool cancelled = false;
  // Stays true after the first hand, so only the first code counts; an empty code means the
  // callback brought none.
  bool handed = false;
  std::string code;
  // Set once before the server starts; onCallback compares each callback's state against it.
  std::string state;

  // Notifies under the lock so the waiter cannot miss the flag between its check and its wait.
  void cancel() {
    std::lock_guard<std::mutex> lk(mu);
    cancelled = true;
    cv.notify_all();
  }
  // Never waits; a second callback before the first was taken is dropped.
  void hand(const std::string& c) {
    std::lock_guard<std::mutex> lk(mu);
    if (handed) return;
    handed = true;
    code = c;
    cv.notify_all();
  }
};

// Guards cachedLogin, loginRead, loginSeq, oauthState, waiting and running.
std::mutex loginMu;
std::optional<ownLogin> cachedLogin;
// Marks that login.bin has been read once; cachedLogin may still be empty after that.
bool loginRead = false;
// Save counter: every save takes the next number, and a renewal commits only if the number is
// unchanged since it began.
uint64_t loginSeq = 0;
std::string oauthState;
bool waiting = false;
// The one sign-in in progress; starting another cancels it.
std::shared_ptr<loginRun> running;

std::mutex loginFileMu;
// Highest save number written to login.bin, so an older save that finishes late cannot overwrite a
// newer file.
uint64_t loginWrittenSeq = 0;
std::atomic<bool> loginFilePending{false};  // the last write of login.bin failed

Time lastOwnRefresh{};  // under refreshMu
// Wait for the browser callback: 300000 ms, five minutes, unless setOAuthWaitLimit changes it.
std::atomic<int64_t> waitLimitMs{300000};

// Short keys a, r, e, o, m, kept in this order by ordered_json. The output is plain JSON;
// storeLogin seals it with DPAPI before writing.
std::string sealLogin(const ownLogin& l) {
  nlohmann::ordered_json j;
  j["a"] = l.Access;
  j["r"] = l.Refresh;
  j["e"] = l.Expires;
  j["o"] = l.Org;
  j["m"] = l.Email;
  return j.dump();
}

// Missing or non-string fields become empty, and a non-integer e leaves Expires at its default. A
// login without an access token counts as none.
std::optional<ownLogin> openLogin(const std::string& sealed) {
  auto plain = dpapiUnprotect(sealed);
  if (!plain) return std::nullopt;
  json j = parseJsonIn(*plain);
  if (!j.is_object()) return std::nullopt;
  ownLogin l;
  auto str = [&](const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  l.Access = str("a");
  l.Refresh = str("r");
  l.Org = str("o");
  l.Email = str("m");
  auto e = j.find("e");
  if (e != j.end() && e->is_number_integer()) l.Expires = e->get<int64_t>();
  if (l.Access.empty()) return std::nullopt;
  return l;
}

// Returns n bytes from the system RNG and throws on failure, which startOAuthLogin reports as a
// failed sign-in.
std::string bcryptRandom(size_t n) {
  std::string b(n, '\0');
  if (BCryptGenRandom(nullptr, (PUCHAR)b.data(), (ULONG)n, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw std::runtime_error("BCryptGenRandom fehlgeschlagen");
  return b;
}

// Returns the raw 32-byte digest, not hex. Both handles are released on every path before the
// possible throw.
std::string sha256(const std::string& data) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE h = nullptr;
  std::string out(32, '\0');
  bool ok = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
            BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0) == 0 &&
            BCryptHashData(h, (PUCHAR)data.data(), (ULONG)data.size(), 0) == 0 &&
            BCryptFinishHash(h, (PUCHAR)out.data(), 32, 0) == 0;
  if (h) BCryptDestroyHash(h);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  if (!ok) throw std::runtime_error("SHA-256 nicht verfügbar");
  return out;
}

// ---------------------------------------------------------------------------
// Loopback server of "/callback"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

using routeFn = std::function<std::pair<int, std::string>(const std::string& target)>;

// One accepted connection. It reads a single request with a 16 KiB body limit and a 10 s deadline,
// answers with the route's status and page, then half-closes. The self copy in each handler keeps
// the object alive until its last callback has run.
class conn : public std::enable_shared_from_this<conn> {
 public:
  conn(tcp::socket s, routeFn route) : stream_(std::move(s)), route_(std::move(route)) {}
  void start() {
    parser_.emplace();
    parser_->body_limit(16 * 1024);
    stream_.expires_after(std::chrono::seconds(10));
    auto self = shared_from_this();
    http::async_read(stream_, buf_, *parser_, [self](beast::error_code ec, size_t) { self->onRead(ec); });
  }

 private:
  void onRead(beast::error_code ec) {
    // A read error or timeout drops the connection without an answer.
    if (ec) return;
    auto& req = parser_->get();
    std::string target(req.target());
    auto [status, page] = route_(target);
    res_.result((http::status)status);
    res_.version(11);
    res_.set(http::field::content_type, "text/html; charset=utf-8");
    res_.set(http::field::connection, "close");
    res_.body() = page;
    res_.prepare_payload();
    auto self = shared_from_this();
    http::async_write(stream_, res_, [self](beast::error_code, size_t) {
      beast::error_code e;
      // Only the send side is shut down; the socket itself closes when the last reference to conn
      // goes.
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, e);
    });
  }
  beast::tcp_stream stream_;
  routeFn route_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;
};

// Owns the io_context, the acceptor and its thread. run must follow open, and shutdown, also
// called by the destructor, joins the thread.
struct callbackServer {
  asio::io_context io;
  tcp::acceptor acc{io};
  routeFn route;
  std::thread th;
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;

  int open() {
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    acc.open(ep.protocol());
    BOOL excl = TRUE;  // no other program may take over the port
    setsockopt(acc.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, (const char*)&excl, sizeof excl);
    acc.bind(ep);
    acc.listen();
    return acc.local_endpoint().port();
  }
  // Re-arms itself after each connection. An error, such as the closed acceptor, ends the chain so
  // io.run can return once connection work is done.
  void accept() {
    acc.async_accept([this](beast::error_code ec, tcp::socket s) {
      if (ec) return;
      std::make_shared<conn>(std::move(s), route)->start();
      accept();
    });
  }
  void run() {
    accept();
    th = std::thread([this] {
      // done is set when io.run returns, letting shutdown see that the loop ended on its own.
      guard("oauth-callback", false, [&] { io.run(); });
      std::lock_guard<std::mutex> lk(mu);
      done = true;
      cv.notify_all();
    });
  }
  // Stops accepting, lets answers under way finish for up to 2 s, then stops.
  void shutdown() {
    if (!th.joinable()) return;
    // The close is posted so the acceptor is touched only from the io thread.
    asio::post(io, [this] {
      beast::error_code ec;
      acc.close(ec);
    });
    {
      std::unique_lock<std::mutex> lk(mu);
      cv.wait_for(lk, std::chrono::seconds(2), [&] { return done; });
    }
    // After the wait, stop ends any connection still pending so join cannot hang.
    io.stop();
    th.join();
  }
  ~callbackServer() { shutdown(); }
};

// Any path other than /callback gets 404. A matching state with a code hands the code over and
// returns 200. A matching state without a code hands over "", which startOAuthLogin reports as a
// cancelled sign-in.
std::pair<int, std::string> onCallback(const std::string& target, const std::shared_ptr<loginRun>& run) {
  size_t q = target.find('?');
  std::string path = target.substr(0, q);
  if (path != "/callback") return {404, ""};
  std::string query = q == std::string::npos ? "" : target.substr(q + 1);
  bool hasState = false;
  // hasState separates a missing state from an empty one.
  std::string state = queryValue(query, "state", &hasState);
  std::string code = queryValue(query, "code");
  std::string bad = callbackPage(L("Anmeldung abgebrochen"),
                                 L("Bitte im Overlay noch einmal auf „Im Browser anmelden“ klicken."));
  // A wrong state is not this sign-in's answer: refuse it, but keep waiting for the right one.
  if (!hasState || state != run->state) return {400, bad};
  if (code.empty()) {
    run->hand("");
    return {400, bad};
  }
  run->hand(code);
  return {200, callbackPage(L("Angemeldet!"),
                            L("Du kannst dieses Fenster schließen. Das Overlay lädt jetzt Limits und Cloud-Sessions."))};
}

}  // namespace

// ============================================================================
// The own sign-in
// ============================================================================

std::string ownLoginPath() { return configDir() + "\\login.bin"; }

// The next getOwnLogin reads login.bin again.
void resetOwnLoginCache() {
  std::lock_guard<std::mutex> lk(loginMu);
  cachedLogin.reset();
  loginRead = false;
}

// Clears the 60 s gap so the next refreshOwn may call the token endpoint at once.
void resetOwnRefreshLimit() {
  std::lock_guard<std::mutex> lk(refreshMu);
  lastOwnRefresh = Time{};
}

void setOAuthWaitLimit(std::chrono::milliseconds limit) { waitLimitMs = limit.count(); }

namespace {

// Brings login.bin in line with the sign-in of save number seq, unless a newer save got there
// first. A failed write is retried by a later getOwnLogin.
void storeLogin(uint64_t seq, const std::optional<ownLogin>& login) {
  // Holding the lock across the check and the write keeps each save's number comparison and file
  // update together.
  std::lock_guard<std::mutex> lk(loginFileMu);
  if (seq < loginWrittenSeq) return;  // a newer save already reached the file
  loginWrittenSeq = seq;
  std::string path = ownLoginPath();
  bool ok = false;
  uint32_t err = 0;
  if (login) {
    if (auto sealed = dpapiProtect(sealLogin(*login))) {
      CreateDirectoryW(u16(configDir()).c_str(), nullptr);
      ok = replaceFile(path, *sealed, ".tmp", {}, &err) == replaceResult::ok;
    }
  } else {
    // Sign-out deletes the file, and a file already missing counts as success.
    ok = DeleteFileW(u16(path).c_str()) || fileMissingError(err = GetLastError());
  }
  // Logs only the first failure of a series. loginFilePending then makes getOwnLogin retry with
  // the current sign-in.
  if (!ok && !loginFilePending) logf("oauth: login.bin nicht gespeichert (Fehler %u), neuer Versuch später", (unsigned)err);
  loginFilePending = !ok;
}

// Replaces the cached sign-in only while save number gen is still the newest: a renewal started
// for one sign-in must not bring it back after a sign-out, nor end a sign-in made meanwhile.
bool replaceOwnLoginIf(uint64_t gen, const std::optional<ownLogin>& login) {
  // The new number is taken under loginMu, but the file is written after the lock is released.
  // storeLogin discards the write if a later save already reached the file.
  uint64_t seq;
  {
    std::lock_guard<std::mutex> lk(loginMu);
    if (loginSeq != gen) return false;
    cachedLogin = login;
    loginRead = true;
    seq = ++loginSeq;
  }
  storeLogin(seq, login);
  return true;
}

}  // namespace

// Reads and opens login.bin only on the first call after start or reset; an unreadable or
// unopenable file leaves no sign-in. A pending failed write is retried here with the sign-in and
// number just seen.
std::optional<ownLogin> getOwnLogin() {
  std::optional<ownLogin> out;
  uint64_t seq;
  {
    std::lock_guard<std::mutex> lk(loginMu);
    if (!loginRead) {
      loginRead = true;
      if (auto raw = readWholeFile(ownLoginPath())) cachedLogin = openLogin(*raw);
    }
    out = cachedLogin;
    seq = loginSeq;
  }
  if (loginFilePending) storeLogin(seq, out);
  return out;
}

// Unlike replaceOwnLoginIf this save is unconditional, and bumping loginSeq makes any renewal
// under way discard its result.
void saveOwnLogin(const std::optional<ownLogin>& login) {
  uint64_t seq;
  {
    std::lock_guard<std::mutex> lk(loginMu);
    cachedLogin = login;
    loginRead = true;
    seq = ++loginSeq;
  }
  storeLogin(seq, login);
}

// Also clears the status text and signals that the session state changed.
void ownLogout() {
  saveOwnLogin(std::nullopt);
  setOAuthState("");
  sessionState.changed();
}

void setOAuthState(const std::string& text) {
  std::lock_guard<std::mutex> lk(loginMu);
  oauthState = text;
}

std::string getOAuthState() {
  std::lock_guard<std::mutex> lk(loginMu);
  return oauthState;
}

bool oauthWaiting() {
  std::lock_guard<std::mutex> lk(loginMu);
  return waiting;
}

// Renews when the token expires within 120 s, e.g. Expires = now + 60000 ms; an Expires of 0 or
// less never triggers renewal. After a successful renewal the sign-in is read again to return the
// new token, and any failure returns an empty result.
ownTokenResult ownToken() {
  auto l = getOwnLogin();
  if (!l) return {};
  if (l->Expires > 0 && l->Expires < unixMillis(wallNow()) + 120000) {
    if (!refreshOwn(*l)) return {};
    auto again = getOwnLogin();
    if (!again) return {};
    return {again->Access, again->Org, true};
  }
  return {l->Access, l->Org, true};
}

// refreshMu serialises renewals. When the cached token is already good for more than 120 s, for
// instance because another thread just renewed it, this returns true without a call.
bool refreshOwn(const ownLogin& login) {
  std::lock_guard<std::mutex> lk(refreshMu);
  Time now = wallNow();
  uint64_t gen;
  {
    std::lock_guard<std::mutex> l2(loginMu);
    if (cachedLogin && cachedLogin->Expires > unixMillis(now) + 120000) return true;
    // Only the sign-in still in place is renewed (a sign-out or a new sign-in ends this one).
    if (loginRead && (!cachedLogin || cachedLogin->Refresh != login.Refresh)) return false;
    // gen records the save number at the start, so the result is kept only if nothing was saved
    // meanwhile.
    gen = loginSeq;
  }
  if (login.Refresh.empty()) return false;
  // Allows at most one token call per 60 s. lastOwnRefresh is stamped before the call, so a failed
  // attempt also counts.
  if (lastOwnRefresh != Time{} && now - lastOwnRefresh < std::chrono::seconds(60)) return false;
  lastOwnRefresh = now;
  tokenCallResult r =
      oauthTokenCall({{"grant_type", "refresh_token"}, {"client_id", oauthClientID()}, {"refresh_token", login.Refresh}});
  if (r.status == 200 && r.error.empty()) {
    ownLogin n = login;
    n.Access = r.res.AccessToken;
    if (!r.res.RefreshToken.empty()) n.Refresh = r.res.RefreshToken;
    // Expiry uses at least 300 s, so an expires_in of 0 or 60 still gives now + 300000 ms.
    n.Expires = unixMillis(wallNow()) + std::max<int64_t>(r.res.ExpiresIn, 300) * 1000;
    if (replaceOwnLoginIf(gen, n)) return true;
    logf("oauth: Anmeldung während der Erneuerung geändert; Ergebnis verworfen");
    return false;
  }
  logf("oauth: erneuern fehlgeschlagen (HTTP %d) %s", r.status, r.error.c_str());
  // Only 400 or 401 ends the sign-in, and only if it is still the one being renewed. Other
  // failures keep it for a later attempt.
  if ((r.status == 400 || r.status == 401) && replaceOwnLoginIf(gen, std::nullopt)) {
    noticeUser(L("Die Overlay-Anmeldung ist abgelaufen – bitte neu anmelden (Einstellungen → Inhalte)."), colWarn);
  }
  return false;
}

// Tries each endpoint in order. A transport failure moves on to the next, and a 200 with an access
// token returns at once. A 400, 401 or 403 returns without trying further endpoints; other
// statuses fall through. The last outcome is returned.
tokenCallResult oauthTokenCall(const std::map<std::string, std::string>& fields) {
  json body = json::object();
  for (auto& [k, v] : fields) body[k] = v;
  tokenCallResult last;
  for (auto& url : tokenEndpoints()) {
    HttpResponse res = postTokenEndpoint(url, body, 20000);
    if (!res.ok()) {
      last.error = res.error;
      continue;
    }
    oauthRes o;
    json a = parseJsonIn(res.body, "login reply");
    if (a.is_object()) {
      auto str = [&](const json& j, const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
      };
      o.AccessToken = str(a, "access_token");
      o.RefreshToken = str(a, "refresh_token");
      // get<int64_t> drops any fraction of expires_in.
      if (a.contains("expires_in") && a["expires_in"].is_number()) o.ExpiresIn = a["expires_in"].get<int64_t>();
      if (a.contains("organization") && a["organization"].is_object()) o.Organization = str(a["organization"], "uuid");
      if (a.contains("account") && a["account"].is_object()) o.Account = str(a["account"], "email_address");
      o.Error = str(a, "error");
      o.ErrorDesc = str(a, "error_description");
    }
    last.status = res.status;
    last.res = o;
    if (res.status == 200 && !o.AccessToken.empty()) {
      last.error.clear();
      return last;
    }
    // Error and description may be empty, leaving only spaces, e.g. "HTTP 500  ".
    last.error = "HTTP " + std::to_string(res.status) + " " + o.Error + " " + o.ErrorDesc;
    if (res.status == 400 || res.status == 401 || res.status == 403) return last;
  }
  return last;
}

// Builds a self-contained page with inline style, so the browser needs nothing more from the
// loopback server.
std::string callbackPage(const std::string& heading, const std::string& text) {
  return "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>Brelvo Desktop Overlay</title>"
         "<style>body{background:#1f1b19;color:#f5ebe6;font-family:\"Segoe UI\",sans-serif;margin:0;"
         "display:flex;align-items:center;justify-content:center;height:100vh}"
         ".box{text-align:center}.icon{font-size:56px}h1{color:#e07a5f}</style></head>"
         "<body><div class=\"box\"><div class=\"icon\">\xE2\x9C\xA8</div><h1>" +
         heading + "</h1><p>" + text + "</p></div></body></html>\n";
}

// Only a running sign-in is cancelled, but the status text is cleared in any case.
void cancelOAuthLogin() {
  {
    std::lock_guard<std::mutex> lk(loginMu);
    if (running) {
      running->cancel();
      running.reset();
      waiting = false;
    }
  }
  setOAuthState("");
}

// Blocks the calling thread for the whole browser sign-in: PKCE values, the callback wait and the
// token exchange. A newer start or cancelOAuthLogin ends it by cancelling its run.
void startOAuthLogin() {
  auto run = std::make_shared<loginRun>();
  {
    std::lock_guard<std::mutex> lk(loginMu);
    if (running) running->cancel();
    running = run;
    waiting = true;
  }
  std::unique_ptr<callbackServer> server;
  // atEnd runs on every return. It stops the server and clears running and waiting only while this
  // run is still current, so a newer sign-in is not disturbed.
  struct atEnd {
    std::function<void()> fn;
    ~atEnd() { fn(); }
  } end{[&] {
    if (server) server->shutdown();
    std::lock_guard<std::mutex> lk(loginMu);
    if (running == run) {
      running.reset();
      waiting = false;
    }
  }};

  std::string verifier, challenge;
  try {
    // 32 random bytes in base64url make a 43-character verifier, and the challenge is its SHA-256
    // for the S256 method.
    verifier = base64url(bcryptRandom(32));
    challenge = base64url(sha256(verifier));
    run->state = base64url(bcryptRandom(24));
  } catch (const std::exception& e) {
    setOAuthState(std::string(L("Anmeldung fehlgeschlagen:")) + " " + e.what());
    return;
  }

  int port = 0;
  try {
    server = std::make_unique<callbackServer>();
    server->route = [run](const std::string& target) { return onCallback(target, run); };
    // A bind or listen failure throws and is reported as a failed sign-in.
    port = server->open();
  } catch (const std::exception& e) {
    server.reset();
    setOAuthState(std::string(L("Anmeldung fehlgeschlagen:")) + " " + e.what());
    return;
  }
  // The token exchange must repeat this redirect exactly, so it is kept for that call.
  std::string redirect = "http://localhost:" + std::to_string(port) + "/callback";
  // The server runs before the browser opens, so even an early callback is served.
  server->run();

  openURL(claudeWebBase() + "/oauth/authorize?" +
          urlQuery({{"client_id", oauthClientID()},
                    {"code", "true"},
                    {"code_challenge", challenge},
                    {"code_challenge_method", "S256"},
                    {"redirect_uri", redirect},
                    {"response_type", "code"},
                    {"scope", "org:create_api_key user:profile user:inference user:sessions:claude_code"},
                    {"state", run->state}}));
  setOAuthState(L("Browser geöffnet – bitte dort anmelden und „Autorisieren“ klicken …"));

  std::string code;
  {
    std::unique_lock<std::mutex> lk(run->mu);
    // With a predicate, wait_for returns false only when the time runs out with neither flag set.
    bool woke = run->cv.wait_for(lk, std::chrono::milliseconds(waitLimitMs.load()),
                                 [&] { return run->cancelled || run->handed; });
    // A cancelled run leaves the status text to whoever cancelled it.
    if (run->cancelled) return;
    if (!woke) {
      lk.unlock();
      setOAuthState(L("Zeit abgelaufen – bitte noch einmal versuchen."));
      return;
    }
    // The code is copied under run->mu; an empty code means the callback brought none.
    code = run->code;
  }
  if (code.empty()) {
    setOAuthState(L("Anmeldung abgebrochen."));
    return;
  }

  setOAuthState(L("Schließe Anmeldung ab …"));
  tokenCallResult r = oauthTokenCall({{"grant_type", "authorization_code"},
                                      {"client_id", oauthClientID()},
                                      {"code", code},
                                      {"redirect_uri", redirect},
                                      {"code_verifier", verifier},
                                      {"state", run->state}});
  if (r.status != 200 || !r.error.empty()) {
    logf("oauth: Code-Tausch fehlgeschlagen (HTTP %d): %s", r.status, r.error.c_str());
    setOAuthState(std::string(L("Anmeldung fehlgeschlagen:")) + " " + errStr(r.error).message());
    return;
  }
  ownLogin l;
  l.Access = r.res.AccessToken;
  l.Refresh = r.res.RefreshToken;
  // Uses the same 300 s floor as renewal.
  l.Expires = unixMillis(wallNow()) + std::max<int64_t>(r.res.ExpiresIn, 300) * 1000;
  l.Org = r.res.Organization;
  l.Email = r.res.Account;
  saveOwnLogin(l);
  logf("oauth: angemeldet (Organisation vorhanden: %s)", l.Org.empty() ? "false" : "true");
  setOAuthState("");
  noticeUser(L("Angemeldet! Cloud-Sessions und Limits werden geladen."), colOk);
  // The polls run in the background, so this thread returns at once.
  goSafe("cloud", [] { pollCloudOnce(); });
  goSafe("usage", [] { pollUsage(); });
  sessionState.changed();
}
