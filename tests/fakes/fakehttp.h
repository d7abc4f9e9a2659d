// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one request per connection, answered by a handler
// that may be called for several connections at once.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fakes {

struct FakeRequest {
  std::string method;
  std::string target;                          // path and query as sent
  std::string path;                            // without the query
  std::string query;                           // after '?', raw
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? "" : it->second;
  }
};

struct FakeReply {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  int stallMs = 0;  // wait this long (or until the server stops) before answering
  bool drop = false;  // close the connection without an answer
  // A large body made on the fly instead of body: streamBytes copies of streamFill, of which only the
  // first cutAfter are sent before the connection closes (a download cut short).
  uint64_t streamBytes = 0;
  char streamFill = 'x';
  uint64_t cutAfter = UINT64_MAX;
  static FakeReply json(int status, const std::string& body) {
    FakeReply r;
    r.status = status;
    r.body = body;
    r.headers.push_back({"Content-Type", "application/json"});
    return r;
  }
};

class FakeServer {
 public:
  using Handler = std::function<FakeReply(const FakeRequest&)>;
  explicit FakeServer(Handler h);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<FakeRequest> requests() const;
  size_t count() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// Anthropic's services as this program uses them, on one loopback server: the OAuth token endpoint
// "/v1/oauth/token", the session list "/v1/sessions", the usage endpoint "/api/oauth/usage" and the
// chat list "/api/organizations/<org>/chat_conversations?limit=15". Requests need "Bearer <access>".
class FakeAnthropic {
 public:
  FakeAnthropic();
  std::string base() const { return server.base(); }
  // Points every service of this program at this fake (environment of the test process).
  void install() const;

  struct Script {
    std::string access = "acc-1";         // the token the API accepts
    std::string refresh = "ref-1";        // the refresh token the token endpoint accepts
    std::string code = "code-1";          // the authorisation code the token endpoint accepts
    std::string newAccess = "acc-2";      // handed out by a refresh or code exchange
    std::string newRefresh = "ref-2";     // "" leaves "refresh_token" out of the answer
    long long expiresIn = 3600;           // < 0 leaves "expires_in" out
    std::string org = "org-1";            // "" leaves "organization" out of the code answer
    std::string email = "a@example.org";
    int tokenStatus = 0;                  // forces this status from the token endpoint when not 0
    std::string sessionsBody = R"({"data":[]})";
    int sessionsStatus = 200;
    std::string usageBody = R"({"five_hour":{"utilization":10,"resets_at":null},"seven_day":null})";
    int usageStatus = 200;
    FakeReply chatsReply = FakeReply::json(200, "[]");
  };
  Script script() const;
  void setScript(const Script& s);
  void update(const std::function<void(Script&)>& f);

 private:
  FakeReply handle(const FakeRequest& r);
  mutable std::mutex mu_;
  Script s_;

 public:
  FakeServer server;  // last: it calls handle() as soon as it runs
};

}  // namespace fakes
