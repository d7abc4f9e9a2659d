// Requests of the web companions to the maker's web service, blob storage and GitHub: one place
// that knows each service's address, User-Agent, time-out and reply cap. Everything goes through
// httpDo; replies are read with the bounded JSON reader, where a member of the wrong type reads as
// missing.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "win/http.h"

// The maker's web service ("https://brelvo.app"; ORVISK_WEB_SERVICE for tests).
std::string webServiceBase();
// "Pemmi/" + appVersion: the User-Agent of requests to the maker's service and to blob storage.
std::string pemmiAgent();

// A request to the maker's web service at path ("/api/..."), with the Pemmi User-Agent.
HttpRequest webRequest(const std::string& method, const std::string& path, int timeoutMs);

// A reply and its body read as JSON: discarded when the request failed or the body is no JSON
// within the reader's bounds.
struct webReply {
  HttpResponse res;
  nlohmann::json json = nlohmann::json(nlohmann::json::value_t::discarded);
};
webReply webCall(const HttpRequest& req, const char* what);
