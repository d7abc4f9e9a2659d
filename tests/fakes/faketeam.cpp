/*
 * Fakes the team service. handle() sends a query-carrying POST to chunkPut(), a GET under "/co/"
 * to blobGet(), and any other POST to "/api/team" to act(), which does one JSON action on teams_
 * and parcels_ under mu_. A single condition variable, cv_, serves the fault gates, the chunk
 * gates and the "wait" long poll. Waiters wake on release(), releaseChunks(), a new event, or
 * close(). Uploaded chunks are written to a per-instance temp directory and read back by
 * blobGet(), and the destructor deletes that directory. FakeTeamServer mounts handle() as a
 * FakeService module.
 */
#include "fakes/faketeam.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace fakes {

using nlohmann::json;

namespace {

// Splits on '&' and returns the value of the first matching key, with no URL decoding. For
// example, "fileId=a&index=3" with "index" gives "3". A missing key gives "".
std::string queryOf(const std::string& q, const std::string& key) {
  size_t i = 0;
  while (i <= q.size()) {
    size_t amp = q.find('&', i);
    if (amp == std::string::npos) amp = q.size();
    std::string part = q.substr(i, amp - i);
    size_t eq = part.find('=');
    if (eq != std::string::npos && part.substr(0, eq) == key) return part.substr(eq + 1);
    i = amp + 1;
  }
  return "";
}

// Allows 1 to 64 characters, each a letter, a digit or '-'. This keeps a file id from adding path
// separators when it is joined into a chunk file name.
bool plainID(const std::string& s) {
  return !s.empty() && s.size() <= 64 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

}  // namespace

FakeTeam::FakeTeam() {
  // The process id and a static counter make the directory unique across processes and across
  // instances in one process.
  static std::atomic<int> n{0};
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::filesystem::path dir = std::filesystem::path(tmp) / ("orvisk-chunks-" + std::to_string(GetCurrentProcessId()) +
                                                            "-" + std::to_string(n++));
  std::filesystem::create_directories(dir);
  std::u8string u = dir.u8string();
  // Copies the UTF-8 bytes into a std::string, and u8path() turns them back into a path later.
  chunkDir_.assign(u.begin(), u.end());
}

FakeTeam::~FakeTeam() {
  // close() comes first so that no handler is left waiting on cv_. remove_all gets an error_code,
  // so a leftover file does not throw from the destructor.
  close();
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::u8path(chunkDir_), ec);
}

void FakeTeam::setChunkFaults(const ChunkFaults& f) {
  std::lock_guard lk(mu_);
  chunkFaults_ = f;
  // A new set of chunk faults closes the chunk gate again until releaseChunks() is called.
  chunksReleased_ = false;
}

void FakeTeam::releaseChunks() {
  std::lock_guard lk(mu_);
  chunksReleased_ = true;
  cv_.notify_all();
}

void FakeTeam::setBlobHost(const std::string& host) {
  std::lock_guard lk(mu_);
  blobHost_ = host;
}

std::optional<FakeTeam::Parcel> FakeTeam::parcel(const std::string& fileId) const {
  std::lock_guard lk(mu_);
  auto it = parcels_.find(fileId);
  if (it == parcels_.end()) return std::nullopt;
  return it->second;
}

std::string FakeTeam::chunkFile(const std::string& fileId, int64_t index) const {
  // Files are named "<fileId>-<index>", so "abc" chunk 3 becomes "abc-3" in chunkDir_.
  return chunkDir_ + "\\" + fileId + "-" + std::to_string(index);
}

std::string FakeTeam::chunk(const std::string& fileId, int64_t index) const {
  // The file is read whole, as binary; a chunk that was never written gives an empty string.
  std::ifstream in(std::filesystem::u8path(chunkFile(fileId, index)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int FakeTeam::chunkPuts() const {
  std::lock_guard lk(mu_);
  return chunkPuts_;
}

std::optional<FakeReply> FakeTeam::chunkPut(const FakeRequest& r) {
  std::string fileId = queryOf(r.query, "fileId"), teamId = queryOf(r.query, "teamId"),
              memberId = queryOf(r.query, "memberId"), index = queryOf(r.query, "index");
  std::unique_lock lk(mu_);
  // The counter goes up before the gate, so a test can see that a put arrived while it is still
  // blocked.
  chunkPuts_++;
  if (chunkFaults_.gate) cv_.wait(lk, [&] { return chunksReleased_ || closed_; });
  Team* t = nullptr;
  // The upload proves membership through the query and the x-token header instead of a JSON body.
  if (!auth(t, json{{"teamId", teamId}, {"memberId", memberId}, {"token", r.header("x-token")}}))
    return FakeReply::json(200, R"({"ok":false,"error":"not-member"})");
  // The index must be all digits and the body at most 4 MiB (4 << 20 = 4194304 bytes). Failures
  // answer 200 with ok false, as the real service does.
  if (!plainID(fileId) || index.empty() || !std::all_of(index.begin(), index.end(), ::isdigit) ||
      r.body.size() > (size_t(4) << 20))
    return FakeReply::json(200, R"({"ok":false,"error":"bad chunk"})");
  // Counts down: with failPuts 2, the first two valid puts are refused and the third is stored.
  if (chunkFaults_.failPuts > 0) {
    chunkFaults_.failPuts--;
    return FakeReply::json(200, R"({"ok":false,"error":"voll"})");
  }
  // The host is copied and the lock dropped before writing the file, so disk I/O never holds mu_.
  std::string host = blobHost_;
  lk.unlock();
  std::ofstream out(std::filesystem::u8path(chunkFile(fileId, std::stoll(index))), std::ios::binary | std::ios::trunc);
  out.write(r.body.data(), std::streamsize(r.body.size()));
  out.close();
  json rep = {{"ok", true}, {"url", "https://" + host + "/co/" + teamId + "/" + fileId + "/" + index}};
  return FakeReply::json(200, rep.dump());
}

std::optional<FakeReply> FakeTeam::blobGet(const FakeRequest& r) {
  // "/co/<team>/<file>/<index>"
  std::string rest = r.path.substr(4);
  size_t a = rest.find('/'), b = rest.rfind('/');
  // Having a equal to b means there is only one slash, so the file or the index is missing.
  if (a == std::string::npos || a == b) return FakeReply::json(404, "{}");
  std::string fileId = rest.substr(a + 1, b - a - 1), index = rest.substr(b + 1);
  if (!plainID(fileId) || index.empty() || !std::all_of(index.begin(), index.end(), ::isdigit))
    return FakeReply::json(404, "{}");
  ChunkFaults f;
  {
    std::unique_lock lk(mu_);
    f = chunkFaults_;
    // Chunks at or above holdBlobFrom wait for releaseChunks() or close(), while lower ones are
    // served at once; -1 holds none.
    if (f.holdBlobFrom >= 0 && std::stoll(index) >= f.holdBlobFrom)
      cv_.wait(lk, [&] { return chunksReleased_ || closed_; });
  }
  std::ifstream in(std::filesystem::u8path(chunkFile(fileId, std::stoll(index))), std::ios::binary);
  if (!in) return FakeReply::json(404, "{}");
  FakeReply rep;
  rep.status = f.blobStatus ? f.blobStatus : 200;
  rep.body.assign(std::istreambuf_iterator<char>(in), {});
  // cut trims bytes from the end, never more than the body holds, and extra is then appended. For
  // example, a 10-byte chunk with cut 3 and extra "zz" gives 9 bytes.
  rep.body.resize(rep.body.size() - std::min(f.cut, rep.body.size()));
  rep.body += f.extra;
  rep.headers.push_back({"Content-Type", "application/octet-stream"});
  return rep;
}

void FakeTeam::close() {
  std::lock_guard lk(mu_);
  // Once closed, every present and future wait on cv_ returns, so a stopping server is not blocked
  // by gated handlers.
  closed_ = true;
  cv_.notify_all();
}

void FakeTeam::setFaults(const Faults& f) {
  std::lock_guard lk(mu_);
  faults_ = f;
}

void FakeTeam::release() {
  std::lock_guard lk(mu_);
  // Opens the gate and holdReply waits. Every request waiting at that moment wakes on one call.
  released_ = true;
  cv_.notify_all();
}

void FakeTeam::setHoldMs(int ms) {
  std::lock_guard lk(mu_);
  holdMs_ = ms;
}

void FakeTeam::setNow(int64_t ms) {
  std::lock_guard lk(mu_);
  // 0 returns now() to the wall clock.
  now_ = ms;
}

int64_t FakeTeam::now() const {
  if (now_) return now_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The same counter feeds team, member and token ids and join codes, so no number repeats between
// them.
std::string FakeTeam::newID(const char* prefix) { return prefix + std::to_string(next_++); }

std::vector<FakeTeam::Team> FakeTeam::teams() const {
  std::lock_guard lk(mu_);
  std::vector<Team> out;
  for (auto& [id, t] : teams_) out.push_back(t);
  return out;
}

std::optional<FakeTeam::Team> FakeTeam::team(const std::string& id) const {
  std::lock_guard lk(mu_);
  auto it = teams_.find(id);
  if (it == teams_.end()) return std::nullopt;
  return it->second;
}

// Holds the parsed bodies of the JSON action requests, in arrival order, including refused and
// dropped ones. Chunk uploads and malformed requests are not included.
std::vector<json> FakeTeam::requests() const {
  std::lock_guard lk(mu_);
  return log_;
}

std::vector<json> FakeTeam::requests(const std::string& action) const {
  std::lock_guard lk(mu_);
  std::vector<json> out;
  for (auto& r : log_)
    if (r.value("action", "") == action) out.push_back(r);
  return out;
}

size_t FakeTeam::count(const std::string& action) const { return requests(action).size(); }

int FakeTeam::holding() const {
  std::lock_guard lk(mu_);
  return holding_;
}

void FakeTeam::setBoard(std::optional<json> board) {
  std::lock_guard lk(mu_);
  board_ = std::move(board);
}

// The members who share their counts, most points first.
json FakeTeam::boardOf(const Team& t) const {
  // A board set by setBoard() replaces the computed one as it is.
  if (board_) return *board_;
  std::vector<std::pair<int64_t, json>> rows;
  for (auto& m : t.members) {
    // Members who never synced a stats object are left off the board.
    if (!m.state.contains("stats") || !m.state["stats"].is_object()) continue;
    const json& st = m.state["stats"];
    json row = {{"memberId", m.id}, {"name", m.name}};
    int64_t sum = 0;
    for (const char* k : {"pets", "throws", "feeds", "dances", "done"}) {
      int64_t n = st.contains(k) && st[k].is_number_integer() ? st[k].get<int64_t>() : 0;
      row[k] = n;
      sum += n;
    }
    rows.push_back({sum, row});
  }
  // Rows are sorted by the sum of the five counts, so pets 3 and done 2 rank at 5. stable_sort
  // keeps the member order for ties.
  std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
  json out = json::array();
  for (auto& r : rows) out.push_back(r.second);
  return out;
}

int64_t FakeTeam::inject(const std::string& teamId, const std::string& memberId, const std::string& type,
                         const std::string& text, const std::string& target) {
  std::lock_guard lk(mu_);
  // Creates an empty team if the id is unknown. The name and look come from the matching member,
  // and stay empty for a non-member.
  Team& t = teams_[teamId];
  std::string name;
  json look = json::object();
  for (auto& m : t.members)
    if (m.id == memberId) {
      name = m.name;
      look = m.look;
    }
  // Uses the team's own counter, the one store() uses, so injected and sent events share one id
  // sequence.
  int64_t id = ++seq_[teamId];
  t.events.push_back({id, memberId, "",
                      {{"id", id}, {"memberId", memberId}, {"name", name}, {"look", look}, {"type", type},
                       {"text", text}, {"project", ""}, {"target", target}}});
  // Wakes the long polls waiting for new events on this team.
  cv_.notify_all();
  return id;
}

void FakeTeam::skipIds(const std::string& teamId, int64_t n) {
  std::lock_guard lk(mu_);
  // For example, with the counter at 4 and n 10, the next event gets id 15, which lets a test see
  // a gap in the ids.
  seq_[teamId] += n;
}

// t is set only on a full match of team, member and token. The returned pointer points into the
// members vector and is valid only until that vector changes.
FakeTeam::Member* FakeTeam::auth(Team*& t, const json& in) {
  t = nullptr;
  auto it = teams_.find(in.value("teamId", ""));
  if (it == teams_.end()) return nullptr;
  for (auto& m : it->second.members)
    if (m.id == in.value("memberId", "") && m.token == in.value("token", "")) {
      t = &it->second;
      return &m;
    }
  return nullptr;
}

json FakeTeam::eventsAfter(const Team& t, int64_t since) const {
  json list = json::array();
  // Event ids start at 1, so since -1 or 0 returns every event.
  for (auto& e : t.events)
    if (e.id > since) list.push_back(e.body);
  return list;
}

// One action under mu_. A "wait" with nothing new asks the caller to hold it (hold, since, teamId).
json FakeTeam::act(const json& in, bool& hold, int64_t& since, std::string& teamId) {
  std::string action = in.value("action", "");
  auto str = [&](const char* k) { return in.contains(k) && in[k].is_string() ? in[k].get<std::string>() : ""; };
  // Create and join need no token. Every other action needs auth() to pass first.
  if (action == "create" || action == "join") {
    Team* t = nullptr;
    if (action == "create") {
      std::string id = newID("t");
      t = &teams_[id];
      t->id = id;
      t->name = str("teamName");
      // Upper case, as the program's code field turns what is typed.
      t->code = "CODE-" + std::to_string(next_++);
    } else {
      // Joining matches the code exactly; a code replaced by newcode no longer matches.
      for (auto& [id, x] : teams_)
        if (x.code == str("code")) t = &x;
      if (!t) return {{"ok", false}, {"error", "Code unbekannt"}};
    }
    // The aggregate order is id, name, token.
    Member m{newID("m"), str("name"), newID("tok-")};
    if (in.contains("look") && in["look"].is_object()) m.look = in["look"];
    m.lastSeen = now();
    // Only the first member to join becomes owner. Leave and kick do not move ownership.
    if (t->owner.empty()) t->owner = m.id;
    t->members.push_back(m);
    json out = {{"ok", true}, {"teamId", t->id}, {"memberId", m.id}, {"token", m.token}, {"teamName", t->name}};
    if (action == "create") out["code"] = t->code;
    return out;
  }
  Team* t = nullptr;
  Member* me = auth(t, in);
  if (!me) return {{"ok", false}, {"error", "not-member"}};
  // Any authenticated action, even one that then fails, refreshes lastSeen.
  me->lastSeen = now();
  // Creates the team's counter at 0 if it is new, and binds it by reference so store() can advance
  // it.
  int64_t& seq = seq_[t->id];
  if (action == "leave" || action == "kick") {
    std::string gone = action == "leave" ? me->id : str("target");
    if (action == "kick" && t->owner != me->id) return {{"ok", false}, {"error", "not-owner"}};
    // Removing an id that is not a member still answers ok.
    t->members.erase(std::remove_if(t->members.begin(), t->members.end(), [&](auto& m) { return m.id == gone; }),
                     t->members.end());
    return {{"ok", true}};
  }
  if (action == "newcode") {
    if (t->owner != me->id) return {{"ok", false}, {"error", "not-owner"}};
    t->code = "CODE-" + std::to_string(next_++);
    return {{"ok", true}, {"code", t->code}};
  }
  // A sent event is stored once per event id of its sender.
  auto store = [&](const json& e) {
    std::string eid = e.contains("eid") && e["eid"].is_string() ? e["eid"].get<std::string>() : "";
    if (!eid.empty())
      for (auto& x : t->events)
        if (x.memberId == me->id && x.eid == eid) return;
    int64_t id = ++seq;
    t->events.push_back({id, me->id, eid,
                         {{"id", id}, {"memberId", me->id}, {"name", me->name}, {"look", me->look},
                          {"type", e.value("type", "")}, {"text", e.value("text", "")},
                          {"project", e.value("project", "")}, {"target", e.value("target", "")}}});
    cv_.notify_all();
  };
  if (action == "emit") {
    if (!in.contains("event") || !in["event"].is_object()) return {{"ok", false}, {"error", "no event"}};
    store(in["event"]);
    return {{"ok", true}};
  }
  if (action == "sync") {
    if (in.contains("state") && in["state"].is_object()) {
      // The whole state is replaced. The name and look change only when the state carries them.
      me->state = in["state"];
      me->name = me->state.value("name", me->name);
      if (me->state.contains("look") && me->state["look"].is_object()) me->look = me->state["look"];
    }
    if (in.contains("events") && in["events"].is_array())
      for (auto& e : in["events"])
        if (e.is_object()) store(e);
    json members = json::array();
    for (auto& m : t->members) {
      const json& s = m.state;
      json row = {{"id", m.id},
                  {"name", m.name},
                  {"look", m.look},
                  {"status", s.value("status", "")},
                  {"project", s.value("project", "")},
                  {"score", s.value("score", 0)},
                  {"ach", s.value("ach", 0)},
                  {"lastSeen", m.lastSeen},
                  {"owner", m.id == t->owner},
                  {"u5", s.contains("u5") ? s["u5"] : json(-1)},
                  {"u7", s.contains("u7") ? s["u7"] : json(-1)},
                  {"r5", s.value("r5", 0)},
                  {"r7", s.value("r7", 0)}};
      members.push_back(row);
    }
    // A missing or non-integer since gives -1, so the reply lists all events.
    int64_t after = in.contains("since") && in["since"].is_number_integer() ? in["since"].get<int64_t>() : -1;
    return {{"ok", true},      {"members", members}, {"events", eventsAfter(*t, after)},
            {"lastEventId", seq}, {"now", now()},       {"code", t->code},
            {"owner", t->owner},  {"teamName", t->name}, {"board", boardOf(*t)}};
  }
  if (action == "fileoffer") {
    // The aggregate order is fileId, teamId, from, note, name, size, urls. A later offer with the
    // same fileId replaces the earlier one, whatever its team.
    Parcel p{str("fileId"), t->id, me->name, str("note"), str("name"),
             in.contains("size") && in["size"].is_number_integer() ? in["size"].get<int64_t>() : 0,
             in.contains("urls") ? in["urls"] : json(nullptr)};
    if (!plainID(p.fileId)) return {{"ok", false}, {"error", "bad id"}};
    parcels_[p.fileId] = p;
    return {{"ok", true}};
  }
  if (action == "fileget" || action == "filedone") {
    auto it = parcels_.find(str("fileId"));
    // A parcel belonging to another team, or one already marked done, is reported as not found.
    if (it == parcels_.end() || it->second.teamId != t->id || it->second.done)
      return {{"ok", false}, {"error", "not found"}};
    Parcel& p = it->second;
    if (action == "filedone") {
      p.done = true;
      return {{"ok", true}};
    }
    const ChunkFaults& f = chunkFaults_;
    json got = {{"ok", true},
                {"note", p.note},
                {"name", p.name},
                {"size", f.size >= 0 ? f.size : p.size},
                {"from", f.fromName.empty() ? p.from : f.fromName},
                {"urls", f.urls.is_null() ? p.urls : f.urls}};
    if (f.noSize) got.erase("size");
    return got;
  }
  if (action == "poll" || action == "wait") {
    int64_t after = in.contains("since") && in["since"].is_number_integer() ? in["since"].get<int64_t>() : -1;
    json list = eventsAfter(*t, after);
    // A wait with nothing new only sets the outputs; handle() then blocks on cv_ and rebuilds the
    // reply.
    if (action == "wait" && list.empty()) {
      hold = true;
      since = after;
      teamId = t->id;
    }
    return {{"ok", true}, {"seq", seq}, {"events", list}};
  }
  return {{"ok", false}, {"error", "unknown action"}};
}

nlohmann::json FakeTeam::post(const nlohmann::json& req) {
  FakeRequest r;
  r.method = "POST";
  r.path = "/api/team";
  r.body = req.dump();
  auto reply = handle(r);
  // Sends a request to handle() directly, without HTTP. A dropped reply's empty body parses to a
  // discarded value.
  return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
}

std::optional<FakeReply> FakeTeam::handle(const FakeRequest& r) {
  // Routing is by method and query: a POST with a query is a chunk upload, and a bare POST is an
  // action.
  if (r.path == "/api/team" && r.method == "POST" && !r.query.empty()) return chunkPut(r);
  if (r.path.rfind("/co/", 0) == 0 && r.method == "GET") return blobGet(r);
  if (r.path != "/api/team") return std::nullopt;
  json in = json::parse(r.body, nullptr, false);
  // Malformed requests get a 400 before logging and before any fault applies.
  if (r.method != "POST" || !in.is_object()) return FakeReply::json(400, R"({"ok":false,"error":"bad request"})");
  std::unique_lock lk(mu_);
  log_.push_back(in);
  std::string action = in.value("action", "");
  Faults f = faults_;
  // An empty `only` applies the faults to every action. Otherwise, actions not listed run with no
  // faults.
  bool faulty = f.only.empty() || f.only.count(action);
  if (!faulty) f = Faults{};
  FakeReply rep;
  rep.stallMs = f.delayMs;
  if (f.gate) {
    // released_ is reset on each gated arrival, so a release() from before this request does not
    // let it through.
    released_ = false;
    cv_.wait(lk, [&] { return released_ || closed_; });
  }
  // dropBefore loses the request before act() runs, whereas drop below loses only the reply of an
  // action that was already applied.
  if (f.dropBefore) {
    rep.drop = true;
    return rep;
  }
  bool hold = false;
  int64_t since = -1;
  std::string teamId;
  // A refusal skips act() entirely, so no state changes and no lastSeen is refreshed.
  json out = f.refuse.empty() ? act(in, hold, since, teamId) : json{{"ok", false}, {"error", f.refuse}};
  if (hold) {
    // The long poll: answered when an event comes, the hold time passes, or the server closes.
    holding_++;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs_);
    // Gives up at the holdMs_ deadline. Since the same cv_ wakes every waiter, the predicate
    // checks for new events on this team.
    cv_.wait_until(lk, until, [&] {
      auto it = teams_.find(teamId);
      return closed_ || (it != teams_.end() && !eventsAfter(it->second, since).empty());
    });
    holding_--;
    auto it = teams_.find(teamId);
    // The answer is rebuilt with the current counter and any new events. When the team no longer
    // exists, the empty first answer stands.
    if (it != teams_.end()) out = {{"ok", true}, {"seq", seq_[teamId]}, {"events", eventsAfter(it->second, since)}};
  }
  if (f.holdReply) {
    // Waits after act(), so the action is already applied while the reply is held.
    released_ = false;
    cv_.wait(lk, [&] { return released_ || closed_; });
  }
  lk.unlock();
  if (f.drop) {
    rep.drop = true;
    return rep;
  }
  if (f.noOk) out.erase("ok");
  if (f.wrongTypes)
    for (auto& [k, v] : out.items())
      if (k != "ok") v = v.is_string() ? json(42) : json("x");
  rep.status = f.status ? f.status : 200;
  rep.headers.push_back({"Content-Type", f.html ? "text/html" : "application/json"});
  rep.body = f.html ? "<html><body>502 Bad Gateway</body></html>" : out.dump();
  // Replaces any body, including the HTML one, with 6 MiB of padding inside valid JSON.
  if (f.huge) rep.body = R"({"ok":true,"pad":")" + std::string(size_t(6) << 20, 'x') + "\"}";
  return rep;
}

FakeTeamServer::FakeTeamServer() {
  // The team handler becomes one module of the shared service, so team paths and the other modules
  // use the same server and faults.
  service.add([this](const FakeRequest& r) { return team.handle(r); });
}

FakeTeamServer::~FakeTeamServer() {
  // close() wakes every handler waiting on cv_ before the server is stopped.
  team.close();
  service.server.stop();
}

}  // namespace fakes
