// Beast lives only in this file: it is slow to compile.
#include "bridge/server.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "base/config.h"
#include "bridge/events.h"
#include "bridge/state.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using steadyClock = std::chrono::steady_clock;

namespace {

// Requests are short and never block on a file or the network for long, so two threads
// are enough; more only spread one connection's handlers over threads that must then wake.
constexpr int ioThreads = 2;
const char* const hookPath = "/orvisk/hook";
const char* const pingPath = "/orvisk/ping";
// While a request is held the client has nothing to send but its next request; more than this
// is someone filling our memory, and the connection is treated as hung up.
constexpr size_t heldInputCap = 64 * 1024;

// Counters come first: pending handlers destroyed with ioc still update them.
struct serverCore {
  std::function<Config()> cfg;
  serverLimits limits;
  int port = 0;
  // The two Host values a local client sends, lower case; anything else may be a web page
  // that had its name rebound to 127.0.0.1.
  std::string hostIP, hostName;
  std::atomic<int> open{0};
  std::atomic<int> held{0};
  // Connections waiting for their next request, oldest first: the ones a new connection may close.
  std::mutex waitingMu;
  std::map<uint64_t, std::weak_ptr<class conn>> waiting;
  uint64_t waitingSeq = 0;
  std::atomic<bool> stopping{false};
  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  std::vector<std::thread> threads;
};

// Never destroyed at exit: its threads may still run when static destructors do.
std::mutex serverMu;
serverCore* server = nullptr;

bool hostAllowed(const serverCore& core, std::string_view host) {
  auto same = [&](const std::string& want) {
    if (host.size() != want.size()) return false;
    for (size_t i = 0; i < host.size(); i++) {
      char c = host[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != want[i]) return false;
    }
    return true;
  };
  return same(core.hostIP) || same(core.hostName);
}

class conn : public std::enable_shared_from_this<conn> {
 public:
  conn(serverCore& core, tcp::socket&& s)
      : core_(core), sock_(std::move(s)), clock_(sock_.get_executor()) {
    core_.open++;
  }
  ~conn() {
    notWaiting();
    core_.open--;
  }

  // Closes the connection from outside its strand (a new connection needs its place).
  void evict() {
    asio::post(sock_.get_executor(), [self = shared_from_this()] {
      beast::error_code ignored;
      self->sock_.close(ignored);
    });
  }

  void start() {
    beast::error_code ignored;
    sock_.set_option(tcp::no_delay(true), ignored);
    deadline_ = steadyClock::now() + core_.limits.readTimeout;
    armClock(deadline_);
    readHead();
  }

 private:
  serverCore& core_;
  tcp::socket sock_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;

  // One timer per connection that is not re-armed per request: each operation only moves
  // deadline_, and the timer, when it fires early, sleeps on to the new deadline. Re-arming a
  // timer per read and write costs more than the request itself.
  asio::steady_timer clock_;
  steadyClock::time_point deadline_{}, armedFor_{};

  // A held permission request: the socket, the deadline timer and the watch for the client going away.
  PendingRef held_;
  std::optional<asio::steady_timer> timer_;
  std::array<char, 4096> scratch_{};
  bool closing_ = false, watching_ = false, finished_ = false, gone_ = false, resumeAfterWatch_ = false, counted_ = false;
  uint64_t waitingKey_ = 0;

  void nowWaiting() {
    std::lock_guard lk(core_.waitingMu);
    if (waitingKey_) core_.waiting.erase(waitingKey_);
    waitingKey_ = ++core_.waitingSeq;
    core_.waiting.emplace(waitingKey_, weak_from_this());
  }
  void notWaiting() {
    if (!waitingKey_) return;
    std::lock_guard lk(core_.waitingMu);
    core_.waiting.erase(waitingKey_);
    waitingKey_ = 0;
  }

  void setDeadline(steadyClock::time_point d) {
    deadline_ = d;
    if (d < armedFor_) armClock(d);
  }
  void limitFromNow(std::chrono::steady_clock::duration d) { setDeadline(steadyClock::now() + d); }

  void armClock(steadyClock::time_point at) {
    armedFor_ = at;
    clock_.expires_at(at);
    // A weak reference: the timer alone does not keep a finished connection alive.
    clock_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      if (ec) return;  // re-armed or destroyed
      if (auto self = weak.lock()) self->onClock();
    });
  }

  void onClock() {
    if (deadline_ > steadyClock::now()) return armClock(deadline_);
    // The time-out: every pending operation ends with an error and the connection goes.
    beast::error_code ignored;
    sock_.close(ignored);
  }

  void readHead() {
    parser_.emplace();
    parser_->body_limit(core_.limits.bodyLimit);
    parser_->header_limit(64 * 1024);
    // One read for head and body: a body is small, capped, and read under the same time-out.
    limitFromNow(core_.limits.readTimeout);
    nowWaiting();
    http::async_read(sock_, buf_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onHead(ec); });
  }

  void onHead(beast::error_code ec) {
    notWaiting();
    // A body beyond the limit fails the read once the head is parsed, so the head is still there
    // to route; the body is cut there, which can never be a whole JSON document.
    bool tooBig = ec == http::error::body_limit;
    if (ec && !tooBig) return close();
    auto& req = parser_->get();
    const char* text = "text/plain; charset=utf-8";
    // One Host and at most one Origin: a second one could carry what the checked first one hides.
    auto host = req.find(http::field::host);
    if (host == req.end() || req.count(http::field::host) != 1 || req.count(http::field::origin) > 1 ||
        !hostAllowed(core_, std::string_view(host->value().data(), host->value().size())))
      return reply(http::status::forbidden, "forbidden", text);
    std::string_view target(req.target().data(), req.target().size());
    std::string_view path = target.substr(0, target.find('?'));
    if (path == pingPath) return reply(http::status::ok, "ok", text);
    if (path != hookPath) return reply(http::status::not_found, "404 page not found", text);
    auto origin = req.find(http::field::origin);
    bool hasOrigin = origin != req.end() && !origin->value().empty();
    if (req.method() != http::verb::post || hasOrigin) return reply(http::status::forbidden, "forbidden", text);
    if (tooBig) return reply(http::status::bad_request, "bad json", text);
    auto in = decodeHook(req.body());
    if (!in) return reply(http::status::bad_request, "bad json", text);
    if (in->Event == "PermissionRequest") return hold(*in);
    sessionState.handleEvent(*in);
    reply(http::status::ok, "", nullptr);
  }

  void hold(const hookIn& in) {
    if (core_.held.load() >= core_.limits.maxHeld) return reply(http::status::ok, "", "application/json");
    Config c = core_.cfg ? core_.cfg() : getCfg();
    std::chrono::seconds wait(c.permissionTimeoutSeconds);
    PendingRef p = sessionState.handlePermission(in, wait);
    if (!p) return reply(http::status::ok, "", "application/json");
    held_ = p;
    counted_ = true;
    core_.held++;
    timer_.emplace(sock_.get_executor());
    timer_->expires_after(wait);
    timer_->async_wait([self = shared_from_this()](beast::error_code ec) { self->onDeadline(ec); });
    setDeadline(steadyClock::time_point::max());
    watch();
    auto ex = sock_.get_executor();
    p->resp.onReady([self = shared_from_this(), ex](ReplySlot::Reply r) {
      asio::post(ex, [self, r = std::move(r)]() mutable { self->finish(std::move(r)); });
    });
    // A request that comes while the server stops may miss stopServer's releaseAll: it is released
    // the same way, so that Claude Code asks in its terminal instead of losing the connection.
    if (core_.stopping) sessionState.respond(p, std::nullopt, "");
  }

  // While a request is held, a read that ends tells that Claude Code closed the connection.
  void watch() {
    watching_ = true;
    sock_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->onWatch(ec, n);
    });
  }

  void onWatch(beast::error_code ec, size_t n) {
    watching_ = false;
    if (n > 0) {
      auto dst = buf_.prepare(n);
      asio::buffer_copy(dst, asio::buffer(scratch_.data(), n));
      buf_.commit(n);
    }
    if (finished_) {
      if (ec && ec != asio::error::operation_aborted) return close();
      if (resumeAfterWatch_) {
        resumeAfterWatch_ = false;
        next();
      }
      return;
    }
    if (!ec && buf_.size() <= heldInputCap) return watch();
    // Closed, failed, or flooding: the request is released as if the client had hung up.
    gone_ = true;
    sessionState.respond(held_, std::nullopt, "");
  }

  void onDeadline(beast::error_code ec) {
    if (ec || finished_) return;
    sessionState.respond(held_, std::nullopt, "");
  }

  void finish(ReplySlot::Reply r) {
    if (finished_) return;
    finished_ = true;
    if (timer_) timer_->cancel();
    if (gone_) {
      uncount();
      return close();
    }
    if (watching_) {
      beast::error_code ignored;
      sock_.cancel(ignored);
    }
    reply(http::status::ok, r.value_or(""), "application/json");
  }

  void uncount() {
    if (counted_) {
      counted_ = false;
      core_.held--;
    }
  }

  void reply(http::status st, std::string body, const char* contentType) {
    auto& req = parser_->get();
    res_ = {};
    // In the request's own version: an HTTP/1.0 client only keeps the connection when told so.
    res_.version(req.version() == 10 ? 10 : 11);
    res_.result(st);
    if (contentType) res_.set(http::field::content_type, contentType);
    res_.body() = std::move(body);
    // A request whose body was not read to its end leaves the connection unusable.
    res_.keep_alive(req.keep_alive() && parser_->is_done() && !core_.stopping);
    res_.prepare_payload();
    limitFromNow(core_.limits.readTimeout);
    http::async_write(sock_, res_, [self = shared_from_this()](beast::error_code ec, size_t) { self->onWrite(ec); });
  }

  void onWrite(beast::error_code ec) {
    uncount();
    if (closing_) return;
    if (ec || !res_.keep_alive()) return close();
    if (watching_) {
      resumeAfterWatch_ = true;
      return;
    }
    next();
  }

  void next() {
    if (closing_) return;
    held_.reset();
    timer_.reset();
    finished_ = gone_ = false;
    readHead();
  }

  // Unread request bytes would turn the close into a reset that can destroy the reply on its
  // way: stop sending, then read and drop what still comes, for a short while.
  void close() {
    if (closing_) return;
    closing_ = true;
    notWaiting();
    beast::error_code ignored;
    sock_.shutdown(tcp::socket::shutdown_send, ignored);
    limitFromNow(std::chrono::seconds(2));
    drain();
  }

  void drain() {
    sock_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (!ec) return self->drain();
      beast::error_code ignored;
      self->sock_.close(ignored);
      self->clock_.cancel();
    });
  }
};

void refuse(tcp::socket s) {
  auto sock = std::make_shared<tcp::socket>(std::move(s));
  static const std::string busy =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 4\r\n"
      "Connection: close\r\n\r\nbusy";
  asio::async_write(*sock, asio::buffer(busy), [sock](beast::error_code, size_t) {
    beast::error_code ignored;
    sock->shutdown(tcp::socket::shutdown_send, ignored);
    sock->close(ignored);
  });
}

// Idle and slow connections never shut a new one out: the one waiting longest makes room.
bool evictLongestWaiting(serverCore& core) {
  std::shared_ptr<conn> victim;
  {
    std::lock_guard lk(core.waitingMu);
    while (!victim && !core.waiting.empty()) {
      victim = core.waiting.begin()->second.lock();
      core.waiting.erase(core.waiting.begin());
    }
  }
  if (victim) victim->evict();
  return victim != nullptr;
}

void accept(serverCore& core) {
  core.acceptor.async_accept(asio::make_strand(core.ioc), [&core](beast::error_code ec, tcp::socket s) {
    if (ec == asio::error::operation_aborted || !core.acceptor.is_open()) return;
    if (!ec) {
      if (core.open.load() >= core.limits.maxConnections && !evictLongestWaiting(core))
        refuse(std::move(s));
      else
        std::make_shared<conn>(core, std::move(s))->start();
    }
    accept(core);
  });
}

}  // namespace
std::optional<errStr> startServer(int port, std::function<Config()> cfg, serverLimits limits) {
  std::lock_guard<std::mutex> lk(serverMu);
  char addr[40];
  snprintf(addr, sizeof addr, "127.0.0.1:%d", port);
  auto core = std::make_unique<serverCore>();
  core->cfg = std::move(cfg);
  core->limits = limits;
  beast::error_code ec;
  tcp::endpoint ep(asio::ip::make_address_v4("127.0.0.1"), (unsigned short)port);
  auto fail = [&](const char* step) {
    return errStr(std::string("listen tcp ") + addr + ": " + step + ": " + ec.message());
  };
  core->acceptor.open(ep.protocol(), ec);
  if (ec) return fail("socket");
  // No second program may bind the same port while this one listens.
  BOOL one = TRUE;
  if (setsockopt(core->acceptor.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, (const char*)&one, sizeof one) != 0) {
    ec = beast::error_code(WSAGetLastError(), asio::error::get_system_category());
    return fail("setsockopt");
  }
  core->acceptor.bind(ep, ec);
  if (ec) return fail("bind");
  core->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("listen");
  core->port = core->acceptor.local_endpoint(ec).port();
  core->hostIP = "127.0.0.1:" + std::to_string(core->port);
  core->hostName = "localhost:" + std::to_string(core->port);
  if (server) return errStr(std::string("listen tcp ") + addr + ": Der Hook-Server läuft bereits");
  server = core.release();
  serverCore* s = server;
  accept(*s);
  for (int i = 0; i < ioThreads; i++)
    s->threads.emplace_back([s] {
      saveConfigsInBackground(true);  // a hook reply never waits for config.json
      for (;;) {
        try {
          s->ioc.run();
          return;
        } catch (const std::exception& e) {
          logf("Hook-Server: %s", e.what());
        }
      }
    });
  return std::nullopt;
}

std::optional<errStr> startServerPatiently(int port, std::function<Config()> cfg, std::chrono::seconds patience,
                                           const std::function<void(std::chrono::milliseconds)>& wait) {
  const auto step = std::chrono::milliseconds(1000);
  for (auto waited = std::chrono::milliseconds(0);; waited += step) {
    auto err = startServer(port, cfg);
    if (!err || waited >= patience) return err;
    if (waited.count() == 0) logf("Hook-Server: %s; versuche es weiter", err->message().c_str());
    if (wait) {
      wait(step);
    } else {
      std::this_thread::sleep_for(step);
    }
  }
}

int serverPort() {
  std::lock_guard<std::mutex> lk(serverMu);
  return server ? server->port : 0;
}

int serverOpenConnections() {
  std::lock_guard<std::mutex> lk(serverMu);
  return server ? server->open.load() : 0;
}

int serverHeldRequests() {
  std::lock_guard<std::mutex> lk(serverMu);
  return server ? server->held.load() : 0;
}

void stopServer() {
  std::unique_ptr<serverCore> s;
  {
    std::lock_guard<std::mutex> lk(serverMu);
    s.reset(server);
    server = nullptr;
  }
  if (!s) return;
  s->stopping = true;
  asio::post(s->ioc, [&] {
    beast::error_code ignored;
    s->acceptor.close(ignored);
  });
  sessionState.releaseAll();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (s->held.load() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  s->ioc.stop();
  for (auto& t : s->threads) t.join();
}
