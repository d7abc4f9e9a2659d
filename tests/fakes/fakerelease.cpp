/*
 * Provides two modules for FakeService. FakeTester answers join and leave requests on the release
 * path with one scripted reply. FakeBigBlobs describes large bodies by size and fill byte, so they
 * are never held in memory. Each class hands its state to the closure through shared_ptrs, and a
 * mutex guards that state against the setters.
 */
#include "fakes/fakerelease.h"

#include "win/http.h"

namespace fakes {

void FakeTester::setReply(FakeReply r) {
  std::lock_guard lk(*mu_);
  *reply_ = std::move(r);
}

FakeModule FakeTester::module() {
  return [mu = mu_, reply = reply_](const FakeRequest& r) -> std::optional<FakeReply> {
    // Without an action it declines, which leaves plain release queries to FakeReleases. It also
    // declines off its path.
    if (r.path != "/api/release" || queryValue(r.query, "action").empty()) return std::nullopt;
    std::string action = queryValue(r.query, "action");
    // Any other verb or action gets a 400 instead of the scripted reply.
    if (r.method != "POST" || (action != "join" && action != "leave"))
      return FakeReply::json(400, R"({"ok":false,"error":"bad request"})");
    std::lock_guard lk(*mu);
    return *reply;
  };
}

void FakeBigBlobs::put(const std::string& name, uint64_t size, char fill, uint64_t cutAfter) {
  std::lock_guard lk(*mu_);
  (*blobs_)[name] = {size, fill, cutAfter};
}

FakeModule FakeBigBlobs::module() {
  return [mu = mu_, blobs = blobs_](const FakeRequest& r) -> std::optional<FakeReply> {
    // The name is everything after "/blob/". An unknown name declines instead of answering 404, so
    // a later module can still serve it.
    if (r.path.rfind("/blob/", 0) != 0) return std::nullopt;
    std::lock_guard lk(*mu);
    auto it = blobs->find(r.path.substr(6));
    if (it == blobs->end()) return std::nullopt;
    // The body stays empty. The server produces streamBytes copies of streamFill and stops after
    // cutAfter bytes; UINT64_MAX means no cut.
    FakeReply out{200, "", {{"Content-Type", "application/octet-stream"}}, 0};
    out.streamBytes = it->second.size;
    out.streamFill = it->second.fill;
    out.cutAfter = it->second.cutAfter;
    return out;
  };
}

}  // namespace fakes
