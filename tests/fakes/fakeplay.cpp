/*
 * Fakes the game service on its own loopback FakeServer. Each request goes through handle(), which
 * takes mu_ and logs the call. It then answers from the per-op queue, and if that is empty, from
 * the defaults: the catalog, the current state_, or diary_. The test-side setters and readers take
 * the same mutex. A sync applies its counts once per (acct, seq). applyThenFailNextSync() and
 * during() give tests a lost reply and a change made mid-request.
 */
#include "fakes/fakeplay.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "win/http.h"
#include "win/win32.h"

using nlohmann::json;

namespace fakes {

// The default catalog holds one item and the default state holds level, xp, coins and owned.
// `server` is built last because it may call handle() at once.
FakePlay::FakePlay()
    : catalog_(FakeReply::json(200, R"({"game":true,"items":[{"id":"head:crown","slot":"head","name":"Krone"}]})")),
      state_({{"level", 2}, {"xp", 10}, {"coins", 40}, {"owned", json::array({"head:crown"})}}),
      server([this](const FakeRequest& r) { return handle(r); }) {}

// Sets only the web-service variable, and only in this process, so a client started later in the
// process reaches this fake.
void FakePlay::install() const { SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", u16(base()).c_str()); }

void FakePlay::queue(const std::string& op, FakeReply r) {
  std::lock_guard lk(mu_);
  queued_[op].push_back(std::move(r));
}

void FakePlay::applyThenFailNextSync() {
  std::lock_guard lk(mu_);
  failAfterApply_ = true;
}

void FakePlay::setCatalog(FakeReply r) {
  std::lock_guard lk(mu_);
  catalog_ = std::move(r);
}

void FakePlay::setState(const json& st) {
  std::lock_guard lk(mu_);
  state_ = st;
}

void FakePlay::setDiary(const json& days) {
  std::lock_guard lk(mu_);
  diary_ = days;
}

std::vector<FakePlay::Call> FakePlay::calls(const std::string& op) const {
  std::lock_guard lk(mu_);
  std::vector<Call> out;
  for (auto& c : calls_)
    if (op.empty() || c.op == op) out.push_back(c);
  return out;
}

std::map<std::string, int64_t> FakePlay::applied(const std::string& acct) const {
  std::lock_guard lk(mu_);
  auto it = applied_.find(acct);
  return it == applied_.end() ? std::map<std::string, int64_t>{} : it->second;
}

std::vector<int64_t> FakePlay::appliedSeqs(const std::string& acct) const {
  std::lock_guard lk(mu_);
  auto it = seqs_.find(acct);
  return it == seqs_.end() ? std::vector<int64_t>{} : it->second;
}

void FakePlay::during(const std::string& op, std::function<void()> fn) {
  std::lock_guard lk(mu_);
  during_[op] = std::move(fn);
}

// The during hook is taken out and erased under the lock, so it runs once. It then runs with the
// lock free, so it can call setters such as setState() without deadlocking on the non-recursive
// mutex.
FakeReply FakePlay::handle(const FakeRequest& r) {
  std::function<void()> during;
  {
    std::lock_guard lk(mu_);
    auto it = during_.find(queryValue(r.query, "op"));
    if (it != during_.end()) {
      during = std::move(it->second);
      during_.erase(it);
    }
  }
  if (during) during();
  std::lock_guard lk(mu_);
  // A wrong path is rejected after the hook has run but before anything is logged.
  if (r.path != "/api/play") return FakeReply::json(404, R"({"error":"not found"})");
  Call c;
  c.op = queryValue(r.query, "op");
  c.method = r.method;
  c.userAgent = r.header("user-agent");
  c.contentType = r.header("content-type");
  // Parsing without exceptions gives a "discarded" value on bad JSON, which is stored as null.
  c.body = json::parse(r.body, nullptr, false);
  if (c.body.is_discarded()) c.body = nullptr;
  calls_.push_back(c);

  if (c.op == "catalog") {
    if (r.method != "GET") return FakeReply::json(405, R"({"error":"GET only"})");
    auto& q = queued_["catalog"];
    if (!q.empty()) {
      FakeReply out = q.front();
      q.pop_front();
      return out;
    }
    return catalog_;
  }
  if (r.method != "POST") return FakeReply::json(405, R"({"error":"POST only"})");
  const json& b = c.body;
  // Any op other than catalog needs a 32-character acct and a 64-character sec, or it gets a 401
  // before the queue is looked at.
  if (!b.is_object() || !b.value("acct", json()).is_string() || b["acct"].get<std::string>().size() != 32 ||
      !b.value("sec", json()).is_string() || b["sec"].get<std::string>().size() != 64)
    return FakeReply::json(401, R"({"error":"unbekannte Kennung"})");
  std::string acct = b["acct"];

  bool failAfter = false;
  // Only a sync consumes the flag. When it is set, the queued replies are skipped so that the
  // batch really gets applied.
  if (c.op == "sync") {
    failAfter = failAfterApply_;
    failAfterApply_ = false;
  }
  auto& q = queued_[c.op];
  if (!failAfter && !q.empty()) {
    FakeReply out = q.front();
    q.pop_front();
    return out;
  }
  if (c.op == "sync") {
    // A missing seq counts as 0. For example, if seq 3 is sent twice, the second send still gets a
    // 200 with the state, but its counts are not added again.
    int64_t seq = b.value("seq", int64_t(0));
    auto& seen = seqs_[acct];
    // A batch sent again after a lost reply is acknowledged but not counted twice.
    if (std::find(seen.begin(), seen.end(), seq) == seen.end()) {
      seen.push_back(seq);
      if (b.contains("counts") && b["counts"].is_object())
        for (auto& [k, v] : b["counts"].items())
          if (v.is_number_integer()) applied_[acct][k] += v.get<int64_t>();
    }
    // The 502 comes after the counts are stored, so the client must resend, and the resend hits
    // the duplicate check above.
    if (failAfter) return FakeReply::json(502, "bad gateway");
  }
  if (c.op == "diary") return FakeReply::json(200, json({{"days", diary_}}).dump());
  return FakeReply::json(200, json({{"state", state_}, {"error", ""}}).dump());
}

}  // namespace fakes
