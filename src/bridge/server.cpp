// Beast lives only in this file: it is slow to compile.
#include "bridge/server.h"

#include <array>
#include <atomic>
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

#include "app/config.h"
#include "bridge/events.h"
#include "bridge/state.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr int ioThreads = 4;
const char* const hookPath = "/orvisk/hook";
const char* const pingPath = "/orvisk/ping";

// Counters come first: pending handlers destroyed with ioc still update them.
struct serverCore {
  std::function<Config()> cfg;
  serverLimits limits;
  int port = 0;
  std::atomic<int> open{0};
  std::atomic<int> held{0};
  std::atomic<bool> stopping{false};
  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  std::vector<std::thread> threads;
};

// Never destroyed at exit: its threads may still run when static destructors do.
std::mutex serverMu;
serverCore* server = nullptr;

class conn : public std::enable_shared_from_this<conn> {
 public:
  conn(serverCore& core, tcp::socket&& s) : core_(core), stream_(std::move(s)) { core_.open++; }
  ~conn() { core_.open--; }

  void start() { readHead(); }

 private:
  serverCore& core_;
  beast::tcp_stream stream_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;

  // A held permission request: the socket, a timer and the watch for the client going away.
  PendingRef held_;
  std::optional<asio::steady_timer> timer_;
  std::array<char, 1024> scratch_{};
  bool closing_ = false, watching_ = false, finished_ = false, gone_ = false, resumeAfterWatch_ = false, counted_ = false;

  void readHead() {
    parser_.emplace();
    parser_->body_limit(core_.limits.bodyLimit);
    parser_->header_limit(64 * 1024);
    // One read for head and body: a body is small, capped, and read under the same time-out.
    stream_.expires_after(core_.limits.readTimeout);
    http::async_read(stream_, buf_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onHead(ec); });
  }

  void onHead(beast::error_code ec) {
    // A body beyond the limit fails the read once the head is parsed, so the head is still there
    // to route; the body is cut there, which can never be a whole JSON document.
    bool tooBig = ec == http::error::body_limit;
    if (ec && !tooBig) return close();
    auto& req = parser_->get();
    std::string_view target(req.target().data(), req.target().size());
    std::string_view path = target.substr(0, target.find('?'));
    if (path == pingPath) return reply(http::status::ok, "ok", "text/plain; charset=utf-8");
    if (path != hookPath) return reply(http::status::not_found, "404 page not found", "text/plain; charset=utf-8");
    auto origin = req.find(http::field::origin);
    bool hasOrigin = origin != req.end() && !origin->value().empty();
    if (req.method() != http::verb::post || hasOrigin)
      return reply(http::status::forbidden, "forbidden", "text/plain; charset=utf-8");
    if (tooBig) return reply(http::status::bad_request, "bad json", "text/plain; charset=utf-8");
    auto in = decodeHook(parser_->get().body());
    if (!in) return reply(http::status::bad_request, "bad json", "text/plain; charset=utf-8");
    if (in->Event == "PermissionRequest") return hold(*in);
    sessionState.handleEvent(*in);
    reply(http::status::ok, "", nullptr);
  }

  void hold(const hookIn& in) {
    Config c = core_.cfg ? core_.cfg() : getCfg();
    std::chrono::seconds wait(c.permissionTimeoutSeconds);
    PendingRef p = sessionState.handlePermission(in, wait);
    if (!p) return reply(http::status::ok, "", "application/json");
    held_ = p;
    counted_ = true;
    core_.held++;
    timer_.emplace(stream_.get_executor());
    timer_->expires_after(wait);
    timer_->async_wait([self = shared_from_this()](beast::error_code ec) { self->onDeadline(ec); });
    watch();
    auto ex = stream_.get_executor();
    p->resp.onReady([self = shared_from_this(), ex](ReplySlot::Reply r) {
      asio::post(ex, [self, r = std::move(r)]() mutable { self->finish(std::move(r)); });
    });
  }

  // While a request is held, a read that ends tells that Claude Code closed the connection.
  void watch() {
    stream_.expires_never();
    watching_ = true;
    stream_.socket().async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, size_t n) {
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
    if (!ec) return watch();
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
      stream_.socket().cancel(ignored);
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
    res_.version(11);
    res_.result(st);
    if (contentType) res_.set(http::field::content_type, contentType);
    res_.body() = std::move(body);
    // A request whose body was not read to its end leaves the connection unusable.
    res_.keep_alive(req.keep_alive() && parser_->is_done() && !core_.stopping);
    res_.prepare_payload();
    stream_.expires_after(core_.limits.readTimeout);
    http::async_write(stream_, res_, [self = shared_from_this()](beast::error_code ec, size_t) { self->onWrite(ec); });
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
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (!ec) return self->drain();
      beast::error_code ignored;
      self->stream_.socket().close(ignored);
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

void accept(serverCore& core) {
  core.acceptor.async_accept(asio::make_strand(core.ioc), [&core](beast::error_code ec, tcp::socket s) {
    if (ec == asio::error::operation_aborted || !core.acceptor.is_open()) return;
    if (!ec) {
      if (core.open.load() >= core.limits.maxConnections)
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
  if (server) return errStr(std::string("listen tcp ") + addr + ": Der Hook-Server läuft bereits");
  server = core.release();
  serverCore* s = server;
  accept(*s);
  for (int i = 0; i < ioThreads; i++)
    s->threads.emplace_back([s] {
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
