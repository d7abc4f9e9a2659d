/*
 * Combines the outside services into one loopback server. handle() asks each module in the order
 * it was added and takes the first answer, or a 404 when none answers. The current FakeFaults are
 * then applied to that reply. FakeReleases, FakeGitHub and FakeBlobs are such modules, each
 * keeping shared state that its setters change under a mutex. install() points this process's
 * environment at the server.
 */
#include "fakes/fakeservice.h"

#include <windows.h>

#include "win/http.h"
#include "win/win32.h"

using nlohmann::json;

namespace fakes {

namespace {

// The same document with every value of another type: what a confused service might send.
json wrongTyped(const json& j) {
  // Objects keep their keys and recurse, while each scalar changes type. For example,
  // {"a":[1,2],"b":"x"} becomes {"a":{"items":2},"b":7}.
  switch (j.type()) {
    case json::value_t::object: {
      json out = json::object();
      for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = wrongTyped(*it);
      return out;
    }
    case json::value_t::array: return json::object({{"items", j.size()}});
    case json::value_t::string: return 7;
    case json::value_t::boolean: return "true";
    case json::value_t::null: return json::array();
    default: return j.dump();  // numbers become texts
  }
}

}  // namespace

// The server is constructed last among the members, because its handler can run before the
// constructor returns.
FakeService::FakeService() : server([this](const FakeRequest& r) { return handle(r); }) {}

void FakeService::install() const {
  std::wstring b = u16(base());
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", b.c_str());
  // Both variables get the same base URL, since the GitHub paths and the maker's paths differ and
  // one module set serves both.
  SetEnvironmentVariableW(L"ORVISK_GITHUB_API", b.c_str());
}

void FakeService::add(FakeModule m) {
  std::lock_guard lk(mu_);
  modules_.push_back(std::move(m));
}

void FakeService::setFaults(const FakeFaults& f) {
  std::lock_guard lk(mu_);
  faults_ = f;
}

std::vector<FakeRequest> FakeService::requestsTo(const std::string& path) const {
  std::vector<FakeRequest> out;
  // Filters the server's own request log, matching the path exactly; the query is not part of the
  // path.
  for (auto& r : server.requests())
    if (r.path == path) out.push_back(r);
  return out;
}

FakeReply FakeService::handle(const FakeRequest& r) {
  // Modules and faults are copied under the lock and run without it, so a slow module does not
  // block add() or setFaults().
  std::vector<FakeModule> mods;
  FakeFaults f;
  {
    std::lock_guard lk(mu_);
    mods = modules_;
    f = faults_;
  }
  std::optional<FakeReply> got;
  for (auto& m : mods)
    if ((got = m(r))) break;
  FakeReply rep = got ? *got : FakeReply::json(404, R"({"error":"not found"})");
  // Bodies that are not JSON, such as a 404 text, pass through unchanged.
  if (f.wrongTypes) {
    json j = json::parse(rep.body, nullptr, false);
    if (!j.is_discarded()) rep.body = wrongTyped(j).dump();
  }
  // The frame {"pad":""} is 10 bytes, so hugeBody 100 gives 90 x's and a body of exactly 100
  // bytes. Values of 10 or less give the 10-byte frame.
  if (f.hugeBody) rep.body = "{\"pad\":\"" + std::string(f.hugeBody > 10 ? f.hugeBody - 10 : 0, 'x') + "\"}";
  if (f.status) rep.status = f.status;
  if (f.delayMs) rep.stallMs = f.delayMs;
  // drop overrides any delayMs, because it is assigned after it.
  if (f.drop) rep.stallMs = 24 * 3600 * 1000;  // until the server stops
  return rep;
}

void FakeReleases::setRelease(const json& record) {
  std::lock_guard lk(*mu_);
  *release_ = record;
}

void FakeReleases::setList(FakeReply r) {
  std::lock_guard lk(*mu_);
  *list_ = std::move(r);
}

FakeModule FakeReleases::module() {
  return [mu = mu_, release = release_, list = list_](const FakeRequest& r) -> std::optional<FakeReply> {
    // Tester requests ("?action=") are another module's (fakerelease.h).
    if (r.path != "/api/release" || !queryValue(r.query, "action").empty()) return std::nullopt;
    if (r.method != "GET") return FakeReply::json(405, R"({"error":"GET only"})");
    std::lock_guard lk(*mu);
    if (queryValue(r.query, "list") == "1") return *list;
    // Checks only the length of the device id, which must be 32 characters.
    if (queryValue(r.query, "device").size() != 32) return FakeReply::json(400, R"({"error":"device"})");
    return FakeReply::json(200, release->dump());
  };
}

void FakeGitHub::setReleases(FakeReply r) {
  std::lock_guard lk(*mu_);
  *list_ = std::move(r);
}

FakeModule FakeGitHub::module() {
  return [mu = mu_, list = list_](const FakeRequest& r) -> std::optional<FakeReply> {
    // Requires the "/repos/" prefix and the "/releases" suffix, and a length of at least 16 so
    // that the two cannot overlap.
    if (r.path.rfind("/repos/", 0) != 0 || r.path.size() < 16 || r.path.substr(r.path.size() - 9) != "/releases")
      return std::nullopt;
    // A missing User-Agent gets a 403 even when the list is scripted.
    if (r.header("user-agent").empty()) return FakeReply::json(403, R"({"message":"User-Agent required"})");
    std::lock_guard lk(*mu);
    return *list;
  };
}

void FakeBlobs::put(const std::string& name, std::string bytes) {
  std::lock_guard lk(*mu_);
  (*blobs_)[name] = std::move(bytes);
}

FakeModule FakeBlobs::module() {
  return [mu = mu_, blobs = blobs_](const FakeRequest& r) -> std::optional<FakeReply> {
    if (r.path.rfind("/blob/", 0) != 0) return std::nullopt;
    std::lock_guard lk(*mu);
    auto it = blobs->find(r.path.substr(6));
    // Unlike FakeBigBlobs, an unknown name gets a 404 here, so modules added after this one never
    // see "/blob/" requests.
    if (it == blobs->end()) return FakeReply{404, "not found", {}, 0};
    FakeReply out{200, it->second, {{"Content-Type", "application/octet-stream"}}, 0};
    return out;
  };
}

}  // namespace fakes
