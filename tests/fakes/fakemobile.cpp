/*
 * Fakes the mobile endpoint of the web service. queue() and bodies() are the test's side, and
 * module() returns the handler that the service calls. All three share one state block through a
 * shared_ptr, so the handler keeps working even if the FakeMobile object is gone. Every access to
 * that state takes its mutex.
 */
#include "fakes/fakemobile.h"

#include "win/http.h"

namespace fakes {

void FakeMobile::queue(const std::string& op, FakeReply r) {
  std::lock_guard lk(s_->mu);
  s_->queued[op].push_back(std::move(r));
}

std::vector<std::string> FakeMobile::bodies(const std::string& op) const {
  std::lock_guard lk(s_->mu);
  auto it = s_->bodies.find(op);
  return it == s_->bodies.end() ? std::vector<std::string>{} : it->second;
}

FakeModule FakeMobile::module() {
  // The closure copies the shared_ptr, so it shares live state with queue() and bodies() and not a
  // snapshot.
  return [s = s_](const FakeRequest& r) -> std::optional<FakeReply> {
    if (r.path != "/api/mobile") return std::nullopt;
    if (r.method != "POST") return FakeReply::json(405, R"({"error":"POST only"})");
    std::string op = queryValue(r.query, "op");
    std::lock_guard lk(s->mu);
    // The body is recorded before a reply is chosen, so requests answered by a scripted reply are
    // still listed.
    s->bodies[op].push_back(r.body);
    auto& q = s->queued[op];
    if (!q.empty()) {
      FakeReply out = q.front();
      q.pop_front();
      return out;
    }
    if (op == "pair") return FakeReply::json(200, R"({"code":"K7 Q&2"})");
    if (op == "push") return FakeReply::json(200, "{}");
    return FakeReply::json(400, R"({"error":"unknown op"})");
  };
}

}  // namespace fakes
