// The phone link of the maker's web service: POST "/api/mobile?op=pair" issues a code, POST
// "/api/mobile?op=push" takes a status record. Replies can be scripted per operation; every body
// is kept as sent, so tests see key order and escaping.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/fakehttp.h"
#include "fakes/fakeservice.h"

namespace fakes {

class FakeMobile {
 public:
  // Replies used, in order, before the default one: pair {"code": "K7 Q&2"}, push 200.
  void queue(const std::string& op, FakeReply r);
  // The raw bodies received for that operation, in order.
  std::vector<std::string> bodies(const std::string& op) const;
  FakeModule module();

 private:
  struct state {
    std::mutex mu;
    std::map<std::string, std::deque<FakeReply>> queued;
    std::map<std::string, std::vector<std::string>> bodies;
  };
  std::shared_ptr<state> s_ = std::make_shared<state>();
};

}  // namespace fakes
