// The maker's game service as this program uses it: POST "/api/play?op=<op>" with the identity in
// a JSON body, GET "/api/play?op=catalog&lang=<lang>". Sync batches are applied once per seq.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fakes/fakehttp.h"

namespace fakes {

class FakePlay {
 public:
  FakePlay();
  std::string base() const { return server.base(); }
  // Points the program's web service at this fake (environment of the test process).
  void install() const;

  // Replies used, in order, before the default one for that op ("sync", "catalog", "wheel", ...).
  void queue(const std::string& op, FakeReply r);
  // The next sync is applied on the service but its reply is lost (the client sees a 502).
  void applyThenFailNextSync();
  void setCatalog(FakeReply r);
  // A state the default replies carry (rewards included when set).
  void setState(const nlohmann::json& st);
  // The days the default "diary" reply lists (none at first).
  void setDiary(const nlohmann::json& days);
  // Runs once while the next request of that op is being answered (the program changing under a
  // running request).
  void during(const std::string& op, std::function<void()> fn);
  void duringSync(std::function<void()> fn) { during("sync", std::move(fn)); }

  struct Call {
    std::string op, method, userAgent, contentType;
    nlohmann::json body;  // null for a GET or a body that is no JSON
  };
  std::vector<Call> calls(const std::string& op = "") const;
  // Counts applied for that identity, summed over every accepted batch.
  std::map<std::string, int64_t> applied(const std::string& acct) const;
  std::vector<int64_t> appliedSeqs(const std::string& acct) const;

 private:
  FakeReply handle(const FakeRequest& r);
  mutable std::mutex mu_;
  std::map<std::string, std::deque<FakeReply>> queued_;
  bool failAfterApply_ = false;
  FakeReply catalog_;
  nlohmann::json state_;
  nlohmann::json diary_ = nlohmann::json::array();
  std::map<std::string, std::function<void()>> during_;
  std::vector<Call> calls_;
  std::map<std::string, std::map<std::string, int64_t>> applied_;
  std::map<std::string, std::vector<int64_t>> seqs_;

 public:
  FakeServer server;  // last: it calls handle() as soon as it runs
};

}  // namespace fakes
