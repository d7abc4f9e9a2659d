// The account service of the maker's web service, as a module of the fake service: every op of
// "/api/account?op=<op>" answered from a small script, each request recorded as it came. Replies
// queued for an op are used first, in order.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fakes/fakeservice.h"

namespace fakes {

class FakeAccount {
 public:
  struct Script {
    std::string email = "ada@example.org";
    std::string password = "geheim123";
    std::string name = "Ada";
    std::string code = "424242";    // the e-mail code of verify and reset
    std::string totp;               // not empty: login asks for this second factor
    bool verified = true;           // false: login answers needVerify
    std::string session = "sess-1"; // handed out by every sign-in; "me" wants it as bearer
    long long created = 1700000000000;
    nlohmann::json org;             // the profile's "org" when not null
    std::string gameAcct;           // link-game's "acct" (its "sec" is gameSec); "" = the caller's
    std::string gameSec;
    std::string pairCode = "WXYZ-1234";
    std::string pairURL;            // device-start's "url"; "" = the service's own pairing page
    long long expiresIn = 120;
    bool paired = false;            // device-poll hands out the session (else: pending)
  };

  struct Call {
    std::string op, method, query, authorization, contentType;
    nlohmann::json body;  // null for a GET or a body that is no JSON
  };

  void setBase(const std::string& base);  // the service's own address (its pairing page)
  Script script() const;
  void update(const std::function<void(Script&)>& f);
  void queue(const std::string& op, FakeReply r);
  std::vector<Call> calls(const std::string& op = "") const;
  // Shares the script with this object: it may outlive it inside the service.
  FakeModule module();

  struct State {
    std::mutex mu;
    Script s;
    std::string base;
    std::map<std::string, std::deque<FakeReply>> queued;
    std::vector<Call> calls;
  };

 private:
  std::shared_ptr<State> st_ = std::make_shared<State>();
};

}  // namespace fakes
