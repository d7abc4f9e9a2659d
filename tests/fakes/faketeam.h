// The team server as the program uses it: "/api/team" with its actions (create, join, leave, kick,
// newcode, sync, emit, poll, a real long poll "wait"), several teams, and switches for faults.
// handle() answers the requests it owns and nothing else: it is a module of the one fake service.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fakes/fakehttp.h"
#include "fakes/fakeservice.h"

namespace fakes {

class FakeTeam {
 public:
  struct Member {
    std::string id, name, token;
    nlohmann::json look = nlohmann::json::object();
    nlohmann::json state = nlohmann::json::object();
    int64_t lastSeen = 0;
  };
  struct Event {
    int64_t id = 0;
    std::string memberId, eid;
    nlohmann::json body;  // as handed out
  };
  struct Team {
    std::string id, name, code, owner;
    std::vector<Member> members;
    std::vector<Event> events;
  };
  // Faults, each for every request of the actions it names (all actions when empty).
  struct Faults {
    std::set<std::string> only;  // the actions the faults apply to; empty: all
    int delayMs = 0;             // answer this much later
    bool drop = false;           // act, then close the connection without an answer
    bool dropBefore = false;     // close without acting
    bool wrongTypes = false;     // every reply key of the wrong JSON type
    bool huge = false;           // a body far beyond any sensible cap
    int status = 0;              // answer with this HTTP status (the body stays as it is)
    bool html = false;           // an HTML error page instead of JSON
    bool noOk = false;           // the reply lacks "ok"
    std::string refuse;          // answer {"ok":false,"error":refuse}
    bool gate = false;           // hold the answer until release()
  };

  FakeTeam();
  ~FakeTeam();
  FakeTeam(const FakeTeam&) = delete;
  FakeTeam& operator=(const FakeTeam&) = delete;

  // The team server's requests; nullopt for a path it does not own.
  std::optional<FakeReply> handle(const FakeRequest& r);
  // Ends held long polls at once and refuses to hold new ones (before the server stops).
  void close();

  void setFaults(const Faults& f);
  // Lets the answers held by the fault "gate" go.
  void release();
  void clearFaults() { setFaults({}); }
  // How long "wait" holds an answer when nothing new comes.
  void setHoldMs(int ms);
  // The server's clock, Unix ms (0: the real one).
  void setNow(int64_t ms);
  // Adds an event to a team as if a member had sent it; wakes the long polls.
  int64_t inject(const std::string& teamId, const std::string& memberId, const std::string& type,
                 const std::string& text = "", const std::string& target = "");
  // The "board" every sync reply carries instead of the one built from the members' "stats" (a
  // null json: the key left out).
  void setBoard(std::optional<nlohmann::json> board);
  // Raises a team's event counter without events (a gap the poll does not return).
  void skipIds(const std::string& teamId, int64_t n);

  std::vector<Team> teams() const;
  std::optional<Team> team(const std::string& id) const;
  // Request bodies in arrival order, and those of one action.
  std::vector<nlohmann::json> requests() const;
  std::vector<nlohmann::json> requests(const std::string& action) const;
  size_t count(const std::string& action) const;
  // Long polls held right now.
  int holding() const;

 private:
  nlohmann::json act(const nlohmann::json& in, bool& hold, int64_t& since, std::string& teamId);
  Member* auth(Team*& t, const nlohmann::json& in);
  nlohmann::json eventsAfter(const Team& t, int64_t since) const;
  nlohmann::json boardOf(const Team& t) const;
  int64_t now() const;
  std::string newID(const char* prefix);

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::map<std::string, Team> teams_;
  std::map<std::string, int64_t> seq_;  // team id -> last event id (also skipped ones)
  std::vector<nlohmann::json> log_;
  Faults faults_;
  int holdMs_ = 20000;
  int64_t now_ = 0;
  std::optional<nlohmann::json> board_;
  int next_ = 1;
  int holding_ = 0;
  bool closed_ = false;
  bool released_ = false;
};

// A FakeTeam mounted in the one fake service; the server stops before the team goes.
struct FakeTeamServer {
  FakeTeam team;
  FakeService service;
  FakeTeamServer();
  ~FakeTeamServer();
  std::string base() const { return service.base(); }
};

}  // namespace fakes
