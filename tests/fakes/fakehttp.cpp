// Boost.Beast stays in this one file: it is slow to compile. Connections are served each on a
// thread of its own; stop() waits for them all.
#include "fakes/fakehttp.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>

#include <nlohmann/json.hpp>

namespace fakes {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The shared state of all threads: th runs the accept loop, each connection gets a thread in
// conns, and mu guards log and conns and pairs with cv for stalled replies.
struct FakeServer::Impl {
  Handler handler;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread th;
  std::atomic<bool> stopping{false};
  mutable std::mutex mu;
  std::condition_variable cv;
  std::vector<FakeRequest> log;
  // Each connection has its own thread, so a held request (a long poll) never holds up the rest.
  std::vector<std::thread> conns;

  // Writes the made-up body in pieces, so a 200 MiB reply never sits in memory.
  void streamBody(tcp::socket& sock, const FakeReply& rep) {
    // Content-Length is the full streamBytes even when cutAfter cuts the body, so the client sees
    // a short read.
    std::string head = "HTTP/1.1 " + std::to_string(rep.status) + " OK\r\nContent-Length: " +
                       std::to_string(rep.streamBytes) + "\r\nConnection: close\r\n";
    for (auto& [k, v] : rep.headers) head += k + ": " + v + "\r\n";
    head += "\r\n";
    beast::error_code ec;
    asio::write(sock, asio::buffer(head), ec);
    // One 64 KiB piece is reused. Example: streamBytes 200 MiB with cutAfter 1 MiB writes 16
    // pieces, then closes.
    std::string piece(1 << 16, rep.streamFill);
    uint64_t left = std::min(rep.streamBytes, rep.cutAfter);
    // Ends on a write error, when the quota is sent, or once stop() sets stopping.
    while (!ec && left > 0 && !stopping) {
      size_t n = (size_t)std::min<uint64_t>(left, piece.size());
      asio::write(sock, asio::buffer(piece.data(), n), ec);
      left -= n;
    }
    sock.shutdown(tcp::socket::shutdown_both, ec);
  }

  void serveOne(tcp::socket& sock) {
    // A client that connects and never sends must not hold the one serving thread (nor stop()).
    DWORD ms = 15000;
    // On Windows these options take a DWORD in milliseconds; a blocked read or write fails after
    // 15 s, bounding how long stop() waits for an idle client.
    setsockopt(sock.native_handle(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    setsockopt(sock.native_handle(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    beast::flat_buffer buf;
    // Chunk uploads carry 4 MiB bodies: above the parser's default limit.
    http::request_parser<http::string_body> parser;
    // 64 << 20 is 64 MiB; a larger body makes the read fail and the connection closes unanswered.
    parser.body_limit(64u << 20);
    beast::error_code ec;
    http::read(sock, buf, parser, ec);
    // A failed or timed-out read returns before logging and before the handler.
    if (ec) return;
    http::request<http::string_body> req = parser.release();
    FakeRequest fr;
    fr.method = std::string(req.method_string());
    fr.target = std::string(req.target());
    // Example: "/api/account?op=me" gives path "/api/account" and query "op=me"; without '?',
    // substr(0, npos) keeps the whole target.
    size_t q = fr.target.find('?');
    fr.path = fr.target.substr(0, q);
    fr.query = q == std::string::npos ? "" : fr.target.substr(q + 1);
    for (auto& f : req) {
      std::string name(f.name_string());
      // Lower-casing lets header() match whatever case the client sent; a repeated header keeps
      // its last value.
      for (auto& c : name) c = (char)std::tolower((unsigned char)c);
      fr.headers[name] = std::string(f.value());
    }
    fr.body = req.body();
    {
      // The log keeps small bodies only: a test that moves many MiB must not keep them all.
      FakeRequest kept = fr;
      // Over 1 MiB the log keeps an empty body, but the handler still gets the full one.
      if (kept.body.size() > (1u << 20)) kept.body.clear();
      std::lock_guard<std::mutex> lk(mu);
      // Logged before the handler runs, so a stalled request already shows in requests().
      log.push_back(std::move(kept));
    }
    FakeReply rep = handler(fr);
    if (rep.stallMs > 0) {
      std::unique_lock<std::mutex> lk(mu);
      // stop() sets stopping under mu and then notifies, so this wait cannot miss the wake-up.
      cv.wait_for(lk, std::chrono::milliseconds(rep.stallMs), [&] { return stopping.load(); });
      if (stopping) return;
    }
    if (rep.drop) {
      sock.shutdown(tcp::socket::shutdown_both, ec);
      return;
    }
    // Checked after drop, so drop wins; a streamed reply ignores body.
    if (rep.streamBytes) {
      streamBody(sock, rep);
      return;
    }
    // 11 is Beast's encoding of HTTP/1.1.
    http::response<http::string_body> res{(http::status)rep.status, 11};
    for (auto& [k, v] : rep.headers) res.set(k, v);
    res.set(http::field::connection, "close");
    res.body() = rep.body;
    res.prepare_payload();
    http::write(sock, res, ec);
    // Only the send side is shut, so the client can still read the whole reply.
    sock.shutdown(tcp::socket::shutdown_send, ec);
  }

  void run() {
    while (!stopping) {
      // The shared_ptr moves ownership of the socket into the connection thread once the loop goes
      // on.
      auto sock = std::make_shared<tcp::socket>(io);
      beast::error_code ec;
      acceptor.accept(*sock, ec);
      // Checked before ec, so the wake-up connection from stop() gets no thread.
      if (stopping) break;
      if (ec) continue;
      std::lock_guard<std::mutex> lk(mu);
      conns.emplace_back([this, sock] { serveOne(*sock); });
    }
  }
};

FakeServer::FakeServer(Handler h) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(h);
  // Port 0 lets the system pick a free port, read back into port_ after bind.
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(ep.protocol());
  impl_->acceptor.bind(ep);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  // The accept thread starts last, once handler and port are set.
  impl_->th = std::thread([this] { impl_->run(); });
}

FakeServer::~FakeServer() { stop(); }

void FakeServer::stop() {
  // Once th is joined this returns at once, so the destructor may follow an explicit stop().
  if (!impl_->th.joinable()) return;
  {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->stopping = true;
  }
  impl_->cv.notify_all();
  // Wake a blocking accept with a connection of our own.
  try {
    asio::io_context io;
    tcp::socket s(io);
    beast::error_code ec;
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), (unsigned short)port_), ec);
  } catch (...) {
  }
  // The accept thread is joined first, so no thread can be added to conns after the swap.
  impl_->th.join();
  std::vector<std::thread> conns;
  {
    std::lock_guard<std::mutex> lk(impl_->mu);
    // Swapped out under the lock and joined outside it, since serving threads lock mu themselves.
    conns.swap(impl_->conns);
  }
  for (auto& t : conns) t.join();
  beast::error_code ec;
  impl_->acceptor.close(ec);
}

std::vector<FakeRequest> FakeServer::requests() const {
  std::lock_guard<std::mutex> lk(impl_->mu);
  return impl_->log;
}

size_t FakeServer::count() const {
  std::lock_guard<std::mutex> lk(impl_->mu);
  return impl_->log.size();
}

// --- FakeAnthropic

FakeAnthropic::FakeAnthropic() : server([this](const FakeRequest& r) { return handle(r); }) {}

FakeAnthropic::Script FakeAnthropic::script() const {
  std::lock_guard<std::mutex> lk(mu_);
  return s_;
}

void FakeAnthropic::setScript(const Script& s) {
  std::lock_guard<std::mutex> lk(mu_);
  s_ = s;
}

void FakeAnthropic::update(const std::function<void(Script&)>& f) {
  std::lock_guard<std::mutex> lk(mu_);
  f(s_);
}

// All four variables get the same base, so every endpoint is this one server.
void FakeAnthropic::install() const {
  std::string a = base();
  std::wstring b(a.begin(), a.end());
  SetEnvironmentVariableW(L"ORVISK_ANTHROPIC_API", b.c_str());
  SetEnvironmentVariableW(L"ORVISK_CLAUDE_WEB", b.c_str());
  SetEnvironmentVariableW(L"ORVISK_OAUTH_TOKEN_PRIMARY", b.c_str());
  SetEnvironmentVariableW(L"ORVISK_OAUTH_TOKEN_FALLBACK", b.c_str());
}

FakeReply FakeAnthropic::handle(const FakeRequest& r) {
  // One copy per request, so a request sees a single consistent script even while update() runs.
  Script s = script();
  using nlohmann::json;
  if (r.path == "/v1/oauth/token") {
    // Checks run method, exact content type (a charset suffix fails), JSON object, forced status,
    // then grant.
    if (r.method != "POST") return FakeReply::json(405, R"({"error":"method"})");
    if (r.header("content-type") != "application/json") return FakeReply::json(415, R"({"error":"type"})");
    json in = json::parse(r.body, nullptr, false);
    if (!in.is_object()) return FakeReply::json(400, R"({"error":"invalid_request"})");
    if (s.tokenStatus) return FakeReply::json(s.tokenStatus, R"({"error":"forced","error_description":"scripted"})");
    std::string grant = in.value("grant_type", "");
    bool good = false;
    // An unknown grant type leaves good false; client_id must also be non-empty.
    if (grant == "refresh_token") good = in.value("refresh_token", "") == s.refresh;
    if (grant == "authorization_code")
      good = in.value("code", "") == s.code && !in.value("code_verifier", "").empty() &&
             !in.value("redirect_uri", "").empty();
    if (!good || in.value("client_id", "").empty())
      return FakeReply::json(400, R"({"error":"invalid_grant","error_description":"bad grant"})");
    json out = {{"access_token", s.newAccess}, {"token_type", "Bearer"}};
    if (!s.newRefresh.empty()) out["refresh_token"] = s.newRefresh;
    if (s.expiresIn >= 0) out["expires_in"] = s.expiresIn;
    if (grant == "authorization_code") {
      if (!s.org.empty()) out["organization"] = {{"uuid", s.org}};
      out["account"] = {{"email_address", s.email}};
    }
    // The new tokens become the accepted ones: after a refresh "acc-1" gets 401, and "ref-1" fails
    // when newRefresh is set.
    update([&](Script& x) {
      x.access = s.newAccess;
      if (!s.newRefresh.empty()) x.refresh = s.newRefresh;
    });
    return FakeReply::json(200, out.dump());
  }
  bool authed = r.header("authorization") == "Bearer " + s.access;
  if (r.path == "/v1/sessions") {
    if (!authed) return FakeReply::json(401, R"({"error":"unauthorized"})");
    return FakeReply::json(s.sessionsStatus, s.sessionsBody);
  }
  if (r.path == "/api/oauth/usage") {
    if (!authed) return FakeReply::json(401, R"({"error":"unauthorized"})");
    return FakeReply::json(s.usageStatus, s.usageBody);
  }
  // Any org segment matches; size > 19 keeps substr in range, and the query is not checked.
  if (r.path.rfind("/api/organizations/", 0) == 0 && r.path.size() > 19 &&
      r.path.substr(r.path.size() - 19) == "/chat_conversations") {
    if (!authed) return FakeReply::json(401, R"({"error":"unauthorized"})");
    return s.chatsReply;
  }
  return FakeReply::json(404, R"({"error":"not_found"})");
}

}  // namespace fakes
