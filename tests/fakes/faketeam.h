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
    bool gate = false;           // hold the request until release(), then act
    bool holdReply = false;      // act at once, hold the answer until release()
  };

  // A parcel as "fileoffer" left it.
  struct Parcel {
    std::string fileId, teamId, from, note, name;
    int64_t size = 0;
    nlohmann::json urls;
    bool done = false;
  };
  // Faults of the courier's chunk store: the chunk upload "/api/team?fileId=..." and blob storage's
  // GET "/co/<team>/<file>/<index>".
  struct ChunkFaults {
    int failPuts = 0;         // this many uploads answer {"ok":false,"error":"voll"}
    std::string extra;        // appended to every blob answer (a body longer than offered)
    size_t cut = 0;           // bytes left off the end of every blob answer
    int blobStatus = 0;       // blob answers with this status when not 0
    std::string fromName;     // "fileget" names this sender instead of the one who offered
    nlohmann::json urls;      // "fileget" hands out these addresses instead when not null
    int64_t size = -1;        // "fileget" names this size instead when not negative
    bool noSize = false;      // "fileget" names no size at all
    bool gate = false;        // uploads wait until releaseChunks()
    int holdBlobFrom = -1;    // blob answers of this chunk index and later wait until releaseChunks()
  };

  FakeTeam();
  ~FakeTeam();
  FakeTeam(const FakeTeam&) = delete;
  FakeTeam& operator=(const FakeTeam&) = delete;

  // The team server's requests; nullopt for a path it does not own.
  std::optional<FakeReply> handle(const FakeRequest& r);
  // One POST to the team's address as a program sends it, answered in this process: the reply's JSON.
  nlohmann::json post(const nlohmann::json& req);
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

  void setChunkFaults(const ChunkFaults& f);
  void releaseChunks();
  // The host the chunk addresses name ("https://" + host + "/co/..."); the program is pointed at
  // this fake for them with ORVISK_BLOB_BASE.
  void setBlobHost(const std::string& host);
  std::optional<Parcel> parcel(const std::string& fileId) const;
  // The bytes stored for a chunk ("" when none), and how many chunk uploads came.
  std::string chunk(const std::string& fileId, int64_t index) const;
  int chunkPuts() const;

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
  // The chunk store keeps its bytes in files of a folder of its own, so a test moving 100 MiB
  // does not hold them in memory.
  std::optional<FakeReply> chunkPut(const FakeRequest& r);
  std::optional<FakeReply> blobGet(const FakeRequest& r);
  std::string chunkFile(const std::string& fileId, int64_t index) const;
  std::string chunkDir_;
  std::string blobHost_ = "cdn7.public.blob.brelvo-storage.app";
  std::map<std::string, Parcel> parcels_;
  std::map<std::string, int64_t> chunkSizes_;
  ChunkFaults chunkFaults_;
  bool chunksReleased_ = false;
  int chunkPuts_ = 0;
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
