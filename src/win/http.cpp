/*
 * Sends HTTP(S) requests through WinHTTP and offers small URL and query helpers. exchange is the
 * one path for httpDo and httpStream: it checks the URL and headers, connects over the
 * process-wide session, and before each blocking step calls limitTo so that every step together
 * stays within one deadline. Response headers are split from the raw CRLF block, and the body is
 * read in chunks that either grow the response body or go one by one to a sink. maxBytes either
 * fails the exchange or, with cutAtMax, cuts the body there. Every error path returns a response
 * whose error text is non-empty, and the handles close on each return.
 */
#include "win/http.h"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "base/config.h"
#include "base/text.h"
#include "win/win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// One session for the whole process: WinHTTP session handles are thread-safe.
HINTERNET httpSession() {
  // Built once under the thread-safe initialisation of function statics; when both opens fail it
  // stays null, and each exchange then reports the last error.
  static HINTERNET s = [] {
    HINTERNET h = WinHttpOpen(L"Orvisk", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
    if (!h)  // older systems (and Wine) lack the automatic proxy mode
      h = WinHttpOpen(L"Orvisk", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                      WINHTTP_NO_PROXY_BYPASS, 0);
    return h;
  }();
  return s;
}

// Owns one WinHTTP handle and closes it on every return path; because req is declared after conn,
// the request closes before its connection.
struct Handle {
  HINTERNET h = nullptr;
  explicit Handle(HINTERNET x) : h(x) {}
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// Maps the usual WinHTTP failures to German texts for the user; any other code comes back as
// "Netzwerkfehler" followed by its number.
std::string winhttpError(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT: return "Zeitüberschreitung";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "keine Verbindung";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "Verbindung abgebrochen";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "Name nicht auflösbar";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "ungültige Adresse";
    case ERROR_WINHTTP_SECURE_FAILURE: return "TLS-Fehler";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "ungültige Antwort";
    default: return "Netzwerkfehler " + std::to_string(code);
  }
}

// Bounds every blocking WinHTTP step by what is left of the whole deadline.
bool limitTo(HINTERNET req, Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  // WinHttpSetTimeouts takes int, so a longer remaining time is clamped to INT_MAX milliseconds.
  int ms = (int)std::min<long long>(left, 0x7fffffff);
  WinHttpSetTimeouts(req, ms, ms, ms, ms);
  DWORD d = (DWORD)ms;  // waiting for the status line has a time-out of its own
  WinHttpSetOption(req, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &d, sizeof d);
  return true;
}

std::string queryString(HINTERNET req, DWORD what) {
  DWORD size = 0;
  WinHttpQueryHeaders(req, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  // The first call, with no buffer, only reports the needed size in bytes; any other failure, or
  // an empty value, yields "".
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return "";
  // The size is in bytes, and one extra wchar_t leaves room for the terminating null.
  std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(req, what, WINHTTP_HEADER_NAME_BY_INDEX, buf.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return "";
  buf.resize(size / sizeof(wchar_t));
  return u8(buf);
}

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) a++;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) b--;
  return std::string(s.substr(a, b - a));
}

// A header value must not smuggle in further header lines.
bool cleanHeader(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
  for (auto& [k, v] : headers)
    if (equalsNoCase(k, name)) return v;
  return "";
}

std::string HttpResponse::statusLine() const {
  std::string s = std::to_string(status);
  if (!reason.empty()) s += " " + reason;
  return s;
}

namespace {

// One exchange; the body goes to sink when there is one, else into the response.
HttpResponse exchange(const HttpRequest& r, const std::function<bool(std::string_view)>* sink) {
  HttpResponse out;
  // A zero or negative timeoutMs still gives a 1 ms deadline, so the steps below time out instead
  // of waiting without limit.
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(1, r.timeoutMs));

  HINTERNET session = httpSession();
  if (!session) {
    out.error = winhttpError(GetLastError());
    return out;
  }

  std::wstring url = u16(r.url);
  URL_COMPONENTS uc{};
  uc.dwStructSize = sizeof(uc);
  // Lengths of -1 make WinHttpCrackUrl point the fields into url itself, so url must outlive host
  // and path.
  uc.dwHostNameLength = (DWORD)-1;
  uc.dwUrlPathLength = (DWORD)-1;
  uc.dwExtraInfoLength = (DWORD)-1;
  uc.dwSchemeLength = (DWORD)-1;
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), (DWORD)url.size(), 0, &uc) ||
      (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS)) {
    out.error = "ungültige Adresse";
    return out;
  }
  std::wstring host(uc.lpszHostName, uc.dwHostNameLength);
  std::wstring path(uc.lpszUrlPath, uc.dwUrlPathLength);
  // The extra info is the "?query" part; without this append the query would be dropped from the
  // request.
  if (uc.lpszExtraInfo) path.append(uc.lpszExtraInfo, uc.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  // Checked before any connection is opened, so a rejected header costs no network traffic.
  for (auto& [k, v] : r.headers)
    if (!cleanHeader(k) || !cleanHeader(v)) {
      out.error = "ungültiger Header";
      return out;
    }

  Handle conn(WinHttpConnect(session, host.c_str(), uc.nPort, 0));
  if (!conn.h) {
    out.error = winhttpError(GetLastError());
    return out;
  }
  Handle req(WinHttpOpenRequest(conn.h, u16(r.method).c_str(), path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                WINHTTP_DEFAULT_ACCEPT_TYPES,
                                uc.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (!req.h) {
    out.error = winhttpError(GetLastError());
    return out;
  }
  // Requests that carry a token or a secret body turn redirects off: they must not travel on to
  // whatever host a redirect names.
  DWORD policy = r.followRedirects ? WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP
                                   : WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(req.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));

  std::wstring hdrs;
  for (auto& [k, v] : r.headers) hdrs += u16(k) + L": " + u16(v) + L"\r\n";
  if (!hdrs.empty())
    WinHttpAddRequestHeaders(req.h, hdrs.c_str(), (DWORD)hdrs.size(),
                             WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);

  // Clears status so that a timed-out exchange never looks as if an answer came.
  auto timedOut = [&] {
    out.error = winhttpError(ERROR_WINHTTP_TIMEOUT);
    out.status = 0;
    return out;
  };
  if (!limitTo(req.h, deadline)) return timedOut();
  if (!WinHttpSendRequest(req.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          r.body.empty() ? WINHTTP_NO_REQUEST_DATA : (LPVOID)r.body.data(), (DWORD)r.body.size(),
                          (DWORD)r.body.size(), 0)) {
    out.error = winhttpError(GetLastError());
    return out;
  }
  if (!limitTo(req.h, deadline)) return timedOut();
  if (!WinHttpReceiveResponse(req.h, nullptr)) {
    out.error = winhttpError(GetLastError());
    return out;
  }

  DWORD code = 0, size = sizeof(code);
  WinHttpQueryHeaders(req.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                      &code, &size, WINHTTP_NO_HEADER_INDEX);
  out.status = (int)code;
  out.reason = queryString(req.h, WINHTTP_QUERY_STATUS_TEXT);
  std::string raw = queryString(req.h, WINHTTP_QUERY_RAW_HEADERS_CRLF);
  // For "HTTP/1.1 200 OK\r\nA: b\r\n\r\n", pos starts at the first CRLF, the line "A: b" becomes
  // ("A", "b"), the empty line before the final CRLF has no colon and is skipped, and the loop
  // stops once pos + 2 reaches the size.
  size_t pos = raw.find("\r\n");  // skip the status line
  while (pos != std::string::npos && pos + 2 < raw.size()) {
    size_t end = raw.find("\r\n", pos + 2);
    std::string line = raw.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
    size_t colon = line.find(':');
    if (colon != std::string::npos) out.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    pos = end;
  }

  size_t total = 0;
  std::string piece;
  for (;;) {
    if (!limitTo(req.h, deadline)) return timedOut();
    DWORD avail = 0;
    if (!WinHttpQueryDataAvailable(req.h, &avail)) {
      // With cutAtMax, a failed query ends the body with what came so far and no error.
      if (r.cutAtMax) break;
      out.error = winhttpError(GetLastError());
      out.status = 0;
      return out;
    }
    if (avail == 0) break;
    // With maxBytes 10, total 8 and avail 5, cutAtMax reads only 2; without it, the check below
    // fails the exchange and clears the body.
    if (r.cutAtMax && total + avail > r.maxBytes) avail = DWORD(r.maxBytes - total);
    if (avail == 0) break;
    if (total + avail > r.maxBytes) {
      out.error = "Antwort zu groß";
      out.status = 0;
      out.body.clear();
      return out;
    }
    // With a sink, piece is refilled from offset 0 on each round; without one, the data is
    // appended to out.body.
    std::string& into = sink ? piece : out.body;
    size_t at = sink ? 0 : out.body.size();
    into.resize(at + avail);
    DWORD got = 0;
    if (!WinHttpReadData(req.h, into.data() + at, avail, &got)) {
      if (r.cutAtMax) {
        into.resize(at);
        break;
      }
      out.error = winhttpError(GetLastError());
      out.status = 0;
      out.body.clear();
      return out;
    }
    into.resize(at + got);
    total += got;
    // The sink gets every non-empty chunk; if it returns false the exchange stops, and its error
    // is set while the status already read is kept.
    if (sink && got > 0 && !(*sink)(piece)) {
      out.error = "Antwort nicht gespeichert";
      return out;
    }
    if (got == 0) break;
  }
  // A body that finished arriving only after the deadline still counts as a time-out.
  if (Clock::now() > deadline) return timedOut();
  return out;
}

}  // namespace

HttpResponse httpDo(const HttpRequest& r) { return exchange(r, nullptr); }

HttpResponse httpStream(const HttpRequest& r, const std::function<bool(std::string_view)>& sink) {
  return exchange(r, &sink);
}

std::string urlEscape(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string o;
  o.reserve(s.size());
  // Every other byte becomes %XX in upper-case hex; a blank (0x20) gives "%20": 0x20 >> 4 is 2 and
  // 0x20 & 15 is 0.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      o += (char)c;
    } else {
      o += '%';
      o += hex[c >> 4];
      o += hex[c & 15];
    }
  }
  return o;
}

std::string urlQuery(const std::map<std::string, std::string>& fields) {
  std::string q;
  for (auto& [k, v] : fields) {
    if (!q.empty()) q += '&';
    q += urlEscape(k) + "=" + urlEscape(v);
  }
  return q;
}

std::string urlUnescape(std::string_view s) {
  auto hexv = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string o;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '+') {
      o += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexv(s[i + 1]) >= 0 && hexv(s[i + 2]) >= 0) {
      o += (char)(hexv(s[i + 1]) * 16 + hexv(s[i + 2]));
      i += 2;
    } else {
      o += s[i];
    }
  }
  return o;
}

std::string queryValue(std::string_view q, std::string_view key, bool* found) {
  if (found) *found = false;
  size_t i = 0;
  // The "<=" also visits the empty part after a trailing '&'; empty parts are skipped. The first
  // match wins, and a key without '=' ("a&b=2" asked for "a") is found with the value "".
  while (i <= q.size()) {
    size_t amp = q.find('&', i);
    if (amp == std::string_view::npos) amp = q.size();
    std::string_view part = q.substr(i, amp - i);
    size_t eq = part.find('=');
    std::string k = urlUnescape(part.substr(0, eq));
    if (!part.empty() && k == key) {
      if (found) *found = true;
      return eq == std::string_view::npos ? "" : urlUnescape(part.substr(eq + 1));
    }
    i = amp + 1;
  }
  return "";
}

std::string serviceBase(const char* envName, const std::string& def) {
  std::string v;
  wchar_t buf[1024];
  // A result of 1024 or more means the buffer was too small; that value is ignored and def is used
  // instead.
  DWORD n = GetEnvironmentVariableW(u16(envName).c_str(), buf, 1024);
  if (n > 0 && n < 1024) v = u8(std::wstring_view(buf, n));
  if (v.empty()) v = def;
  while (!v.empty() && v.back() == '/') v.pop_back();
  return v;
}

std::string teamServer() {
  std::string s = getCfg().teamServer;
  while (!s.empty() && s.back() == '/') s.pop_back();
  // A configured server wins over the environment variable; only an empty setting falls back to
  // serviceBase.
  return s.empty() ? serviceBase("ORVISK_TEAM_SERVER", "https://brelvo.app") : s;
}
