/*
 * Speaks HTTP/1.1 to a loopback port over a raw Winsock TCP connection owned by rawConn.
 * httpRequest builds the request bytes and send writes them. read waits with select and recv until
 * a whole Content-Length framed response is buffered, and keeps any surplus bytes in pending_ for
 * the next read. httpCall and postHook open a fresh connection for each request and close it on
 * return.
 */
#include "support/hookclient.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>

namespace testsupport {

namespace {
void wsaOnce() {
  // A function-local static runs WSAStartup once per process, even with callers on several
  // threads.
  static bool done = [] {
    WSADATA d;
    return WSAStartup(MAKEWORD(2, 2), &d) == 0;
  }();
  (void)done;
}

std::string lower(std::string s) {
  for (auto& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Waits until the socket is readable; false on time-out.
bool readable(SOCKET s, std::chrono::milliseconds bound) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv{long(bound.count() / 1000), long((bound.count() % 1000) * 1000)};
  // Winsock ignores select's first argument. A result above zero means readable, which also covers
  // a close or a reset.
  return select(0, &set, nullptr, nullptr, &tv) > 0;
}
}  // namespace

std::string httpReply::header(const std::string& name) const {
  // The lowered copy keeps every offset of head, so a position found in it also indexes the
  // original. The leading CRLF keeps the status line from matching, and it stops a name from
  // matching the tail of a longer one.
  std::string h = lower(head), n = "\r\n" + lower(name) + ":";
  auto at = h.find(n);
  if (at == std::string::npos) return "";
  size_t start = at + n.size();
  size_t end = head.find("\r\n", start);
  std::string v = head.substr(start, end - start);
  while (!v.empty() && v.front() == ' ') v.erase(v.begin());
  return v;
}

// ~0 marks no connection, the same bits as INVALID_SOCKET; a failed socket or connect leaves it
// so.
rawConn::rawConn(int port) : sock_(~uintptr_t(0)) {
  wsaOnce();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((u_short)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, (sockaddr*)&a, sizeof a) != 0) {
    closesocket(s);
    return;
  }
  BOOL one = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof one);
  sock_ = (uintptr_t)s;
}

rawConn::~rawConn() { close(); }

void rawConn::close() {
  if (!connected()) return;
  closesocket((SOCKET)sock_);
  sock_ = ~uintptr_t(0);
}

bool rawConn::send(const std::string& bytes) {
  if (!connected()) return false;
  size_t off = 0;
  while (off < bytes.size()) {
    // Writes at most 1 MiB per call and loops on short writes; zero or an error gives false.
    int n = ::send((SOCKET)sock_, bytes.data() + off, (int)std::min<size_t>(bytes.size() - off, 1 << 20), 0);
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

std::optional<httpReply> rawConn::read(std::chrono::milliseconds bound) {
  if (!connected()) return std::nullopt;
  // One deadline covers every wait in this call, not each recv.
  auto until = std::chrono::steady_clock::now() + bound;
  auto fill = [&]() -> bool {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readable((SOCKET)sock_, left)) return false;
    char buf[65536];
    int n = recv((SOCKET)sock_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending_.append(buf, size_t(n));
    return true;
  };
  size_t headEnd;
  while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return std::nullopt;
  httpReply r;
  // head keeps the last header's CRLF so header() can find where a value ends. With headEnd 100
  // and Content-Length 5, the body is bytes 104 to 108, so 109 bytes must be buffered.
  r.head = pending_.substr(0, headEnd + 2);
  // Skips the nine bytes of "HTTP/1.1 " to parse the status code.
  if (r.head.size() > 12) r.status = std::atoi(r.head.c_str() + 9);
  std::string cl = r.header("Content-Length");
  size_t len = cl.empty() ? 0 : size_t(std::stoull(cl));
  while (pending_.size() < headEnd + 4 + len)
    if (!fill()) return std::nullopt;
  r.body = pending_.substr(headEnd + 4, len);
  // Bytes beyond this response stay in pending_ for the next read.
  pending_.erase(0, headEnd + 4 + len);
  return r;
}

bool rawConn::peerClosed(std::chrono::milliseconds bound) {
  if (!connected()) return true;
  if (!readable((SOCKET)sock_, bound)) return false;
  char buf[256];
  // Zero is an orderly close and below zero an error or reset. Bytes that arrive instead are
  // consumed, and the answer is false.
  int n = recv((SOCKET)sock_, buf, sizeof buf, 0);
  return n <= 0;
}

std::string httpRequest(const std::string& method, const std::string& path, const std::string& body,
                        const std::vector<std::string>& headers, int port) {
  std::string r = method + " " + path + " HTTP/1.1\r\n";
  bool ownHost = false;
  for (auto& h : headers) ownHost |= lower(h.substr(0, 5)) == "host:";
  if (!ownHost) r += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  for (auto& h : headers) r += h + "\r\n";
  // A POST always gets Content-Length, so an empty POST sends 0.
  if (!body.empty() || method == "POST") r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  r += "\r\n" + body;
  return r;
}

std::optional<httpReply> httpCall(int port, const std::string& method, const std::string& path,
                                  const std::string& body, const std::vector<std::string>& headers) {
  rawConn c(port);
  if (!c.send(httpRequest(method, path, body, headers, port))) return std::nullopt;
  return c.read();
}

int postHook(int port, const nlohmann::json& event) {
  auto r = httpCall(port, "POST", "/orvisk/hook", event.dump(), {"Content-Type: application/json"});
  return r ? r->status : 0;
}

}  // namespace testsupport
