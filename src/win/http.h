// The program's one HTTP(S) client: WinHTTP with a deadline for the whole exchange and a cap on the reply.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string method = "GET";
  std::string url;                                            // http:// or https://
  std::vector<std::pair<std::string, std::string>> headers;   // name, value
  std::string body;
  int timeoutMs = 20000;                                      // resolve + connect + send + whole reply
  size_t maxBytes = 4u << 20;                                 // a longer reply body is an error
  bool cutAtMax = false;                                      // instead cut there; a failed body read keeps what came
  bool followRedirects = true;                                // false: a redirect comes back as the answer
};

struct HttpResponse {
  int status = 0;                                             // 0 when no answer came
  std::string reason;                                         // "OK", "Unauthorized", ...
  std::vector<std::pair<std::string, std::string>> headers;   // as received, in order
  std::string body;
  std::string error;                                          // non-empty: no (complete) answer

  bool ok() const { return error.empty(); }
  // First header of that name (case-insensitive), "" when absent.
  std::string header(std::string_view name) const;
  // "401 Unauthorized": the code, a blank and the reason phrase.
  std::string statusLine() const;
};

// Sends one request and waits for the whole answer, at most timeoutMs in all.
// Safe from any thread; never throws.
HttpResponse httpDo(const HttpRequest& req);
// httpDo for large bodies: the body goes to sink piece by piece instead of into the response. More
// than req.maxBytes, or a sink that returns false, ends the exchange with an error.
HttpResponse httpStream(const HttpRequest& req, const std::function<bool(std::string_view)>& sink);

// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~):
// fit for a path segment and for a query key or value.
std::string urlEscape(std::string_view s);
// "k1=v1&k2=v2" with the keys in sorted order, keys and values escaped.
std::string urlQuery(const std::map<std::string, std::string>& fields);
// Decodes %XX and '+' (as a blank) of a query component.
std::string urlUnescape(std::string_view s);
// The first value of key in a raw query ("a=1&b=2"), decoded; found tells whether the key was there.
std::string queryValue(std::string_view query, std::string_view key, bool* found = nullptr);

// Base address of an outside service: the environment variable envName when it is set and not empty
// (tests point services at local fakes), else def. No trailing slash.
std::string serviceBase(const char* envName, const std::string& def);
// Base address of the team server: the setting teamServer without trailing slashes, else the
// built-in address (ORVISK_TEAM_SERVER overrides it for tests).
std::string teamServer();
