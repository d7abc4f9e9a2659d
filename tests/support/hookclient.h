// A raw HTTP/1.1 client over one TCP connection to 127.0.0.1, for tests of the hook server:
// it can keep a connection alive, send any bytes, hang up mid-request and see the peer close.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct httpReply {
  int status = 0;
  std::string head;  // status line and headers as received
  std::string body;
  std::string header(const std::string& name) const;  // "" when absent; case-insensitive name
};

class rawConn {
 public:
  explicit rawConn(int port);
  ~rawConn();
  rawConn(const rawConn&) = delete;
  rawConn& operator=(const rawConn&) = delete;

  bool connected() const { return sock_ != ~uintptr_t(0); }
  bool send(const std::string& bytes);
  // Reads one whole response (Content-Length framed); nullopt on close, error or time-out.
  std::optional<httpReply> read(std::chrono::milliseconds bound = std::chrono::seconds(10));
  // True when the peer closes (or resets) the connection within the bound, with nothing read.
  bool peerClosed(std::chrono::milliseconds bound);
  void close();

 private:
  uintptr_t sock_;
  std::string pending_;
};

// The bytes of a request to 127.0.0.1:port; extra headers are whole "Name: value" lines without
// CRLF, and a "Host" among them replaces the default one.
std::string httpRequest(const std::string& method, const std::string& path, const std::string& body,
                        const std::vector<std::string>& headers, int port);

// A hook event posted to the program's hook route on a fresh connection; the reply's status,
// 0 when none came.
int postHook(int port, const nlohmann::json& event);

// One request on a fresh connection.
std::optional<httpReply> httpCall(int port, const std::string& method, const std::string& path,
                                  const std::string& body = "", const std::vector<std::string>& headers = {});

}  // namespace testsupport
