/*
 * Builds requests to the maker's web service from its base address, the Pemmi User-Agent and a 1
 * MiB reply cap, and sends them through httpDo.
 */
#include "web/webclient.h"

#include "base/jsonin.h"
#include "base/version.h"

std::string webServiceBase() { return serviceBase("ORVISK_WEB_SERVICE", "https://brelvo.app"); }

std::string pemmiAgent() { return "Pemmi/" + appVersion; }

HttpRequest webRequest(const std::string& method, const std::string& path, int timeoutMs) {
  HttpRequest req;
  req.method = method;
  req.url = webServiceBase() + path;
  req.headers = {{"User-Agent", pemmiAgent()}};
  req.timeoutMs = timeoutMs;
  req.maxBytes = 1u << 20;  // the service's replies are small; a huge one is a fault
  return req;
}

webReply webCall(const HttpRequest& req, const char* what) {
  webReply out;
  out.res = httpDo(req);
  // The body is read as JSON only on success and within the same cap; otherwise json stays
  // discarded.
  if (out.res.ok()) out.json = parseJsonIn(out.res.body, what, req.maxBytes);
  return out;
}
