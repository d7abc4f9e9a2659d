// The team server's protocol: the records that travel, read from outside with bounds, and the one
// envelope every action uses.
#include <algorithm>
#include <iterator>

#include "base/config.h"
#include "base/jsonin.h"
#include "base/seal.h"
#include "base/text.h"
#include "base/version.h"
#include "bridge/state.h"
#include "mascot/pixeled.h"
#include "team/team.h"
#include "win/http.h"

using nlohmann::json;

namespace {

// A mate's text is drawn on one line under a mini mascot: no line breaks, no megabyte names.
std::string peerLine(const json& o, const char* key) { return oneLine(fixUTF8(jsonText(o, key)), kTeamTextMax); }

// Item, fur and species keys name catalogue entries; anything else is not a key and draws nothing.
std::string itemKey(const json& o, const char* key) {
  std::string s = jsonText(o, key);
  if (s.size() > 64) return "";
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':')) return "";
  return s;
}

// A drawn grid: at most rows texts, each brought to the grid's bounds; none when absent or empty.
std::vector<std::string> gridFrom(const json& o, const char* key, int rows, int cols) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  if (it == o.end() || !it->is_array() || it->empty()) return {};
  std::vector<std::string> in;
  for (const auto& r : *it) {
    if ((int)in.size() == rows) break;
    in.push_back(r.is_string() ? r.get<std::string>() : "");
  }
  return normGrid(in, rows, cols);
}

double jsonNumber(const json& o, const char* key, double fallback) {
  if (!o.is_object()) return fallback;
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}

template <class T, class F>
std::vector<T> listFrom(const json& list, size_t max, F one) {
  std::vector<T> out;
  if (!list.is_array()) return out;
  for (const auto& x : list) {
    if (out.size() == max) break;
    if (x.is_object()) out.push_back(one(x));
  }
  return out;
}

bool loopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

json lookJSON(const teamLook& l) {
  json j = {{"fur", l.fur}, {"head", l.head}, {"neck", l.neck}, {"back", l.back}};
  if (!l.hat.empty()) j["ph"] = l.hat;
  if (!l.body.empty()) j["pb"] = l.body;
  if (!l.species.empty()) j["sp"] = l.species;
  if (!l.title.empty()) j["ti"] = l.title;
  return j;
}

teamLook lookFrom(const json& j) {
  teamLook l;
  l.fur = itemKey(j, "fur");
  l.head = itemKey(j, "head");
  l.neck = itemKey(j, "neck");
  l.back = itemKey(j, "back");
  l.hat = gridFrom(j, "ph", 6, 15);
  l.body = gridFrom(j, "pb", 12, 15);
  l.species = itemKey(j, "sp");
  l.title = peerLine(j, "ti");
  return l;
}

namespace {
std::string memberID(const json& j) { return cutUtf8(jsonText(j, "id"), 128); }
}  // namespace

teamMember memberFrom(const json& j) {
  teamMember m;
  m.id = memberID(j);
  m.name = peerLine(j, "name");
  m.status = peerLine(j, "status");
  m.project = peerLine(j, "project");
  m.lastSeen = jsonInt(j, "lastSeen");
  m.score = jsonInt(j, "score");
  m.ach = jsonInt(j, "ach");
  m.look = lookFrom(j.is_object() && j.contains("look") ? j["look"] : json());
  m.owner = jsonBool(j, "owner");
  m.u5 = jsonNumber(j, "u5", -1);
  m.u7 = jsonNumber(j, "u7", -1);
  m.r5 = jsonInt(j, "r5");
  m.r7 = jsonInt(j, "r7");
  return m;
}

teamEvent eventFrom(const json& j) {
  teamEvent e;
  e.id = jsonInt(j, "id");
  e.memberId = cutUtf8(jsonText(j, "memberId"), 128);
  e.name = peerLine(j, "name");
  e.look = lookFrom(j.is_object() && j.contains("look") ? j["look"] : json());
  e.type = cutUtf8(jsonText(j, "type"), 32);
  // The throw text carries a trajectory and ids; a prank's text a command: a few hundred bytes.
  e.text = cutUtf8(fixUTF8(jsonText(j, "text")), 1024);
  e.project = peerLine(j, "project");
  e.target = cutUtf8(jsonText(j, "target"), 128);
  return e;
}

std::vector<teamMember> membersFrom(const json& list) {
  return listFrom<teamMember>(list, kTeamMembersMax, memberFrom);
}
std::vector<teamEvent> eventsFrom(const json& list) { return listFrom<teamEvent>(list, kTeamEventsMax, eventFrom); }

std::unordered_set<std::string> memberIdsFrom(const json& list) {
  std::vector<std::string> ids = listFrom<std::string>(list, kTeamMemberIdsMax, memberID);
  return {std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end())};
}

json eventJSON(const outEvent& e) {
  json j = {{"type", e.type}, {"text", e.text}, {"project", e.project}, {"target", e.target}};
  if (!e.eid.empty()) j["eid"] = e.eid;
  return j;
}

bool teamReply::ok() const { return sent() && jsonBool(body, "ok", cut); }

namespace {

// Builds the document as the parser reads it, each text cut to kTeamReplyTextMax; where the text
// ends early the containers still open are what the cut left.
struct cutReader final : json::json_sax_t {
  struct open {
    json v;
    std::string key;  // its key in the container around it
  };
  std::vector<open> st;
  std::string at;  // the key the next value goes under
  json done;

  bool put(json v) {
    if (st.empty()) {
      done = std::move(v);
    } else if (json& top = st.back().v; top.is_object()) {
      top[at] = std::move(v);
    } else {
      top.push_back(std::move(v));
    }
    return true;
  }
  bool null() override { return put(nullptr); }
  bool boolean(bool b) override { return put(b); }
  bool number_integer(number_integer_t n) override { return put(n); }
  bool number_unsigned(number_unsigned_t n) override { return put(n); }
  bool number_float(number_float_t n, const string_t&) override { return put(n); }
  bool string(string_t& s) override { return put(cutUtf8(s, kTeamReplyTextMax)); }
  bool binary(binary_t&) override { return false; }
  bool key(string_t& k) override {
    at = cutUtf8(k, kTeamReplyTextMax);
    return true;
  }
  bool begin(json v) {
    if (st.size() >= size_t(kJsonMaxDepth)) return false;
    st.push_back({std::move(v), at});
    return true;
  }
  bool end() {
    open o = std::move(st.back());
    st.pop_back();
    at = std::move(o.key);
    return put(std::move(o.v));
  }
  bool start_object(std::size_t) override { return begin(json::object()); }
  bool end_object() override { return end(); }
  bool start_array(std::size_t) override { return begin(json::array()); }
  bool end_array() override { return end(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

json teamReplyCut(std::string_view body) {
  cutReader rd;
  json::sax_parse(body.begin(), body.end(), &rd, json::input_format_t::json, false);
  if (rd.st.empty() || !rd.st[0].v.is_object()) return json(json::value_t::discarded);
  json out = std::move(rd.st[0].v);
  json events = json::array();
  if (rd.st.size() >= 2 && rd.st[1].key == "events" && rd.st[1].v.is_array()) {
    events = std::move(rd.st[1].v);
    // One event larger than the whole cap: known by its id, taken as an empty event so the
    // next poll asks for the ones after it.
    if (events.empty() && rd.st.size() >= 3 && rd.st[2].v.is_object())
      if (const json* id = jsonMember(rd.st[2].v, "id"); id && id->is_number_integer())
        events.push_back({{"id", *id}});
  } else if (const json* whole = jsonMember(out, "events"); whole && whole->is_array()) {
    events = *whole;
  }
  if (events.empty()) return json(json::value_t::discarded);
  int64_t last = 0;
  for (const json& e : events) last = std::max(last, jsonInt(e, "id"));
  out["events"] = std::move(events);
  out["seq"] = last;
  return out;
}

std::string teamReply::errStr() const {
  std::string e = jsonText(body, "error");
  return e.empty() ? "Unbekannter Fehler" : e;
}

std::string teamToken() {
  std::string sealed = getCfg().teamTokenProtected;
  if (sealed.empty()) return "";
  auto raw = unbase64(sealed);
  if (!raw) return "";
  return dpapiUnprotect(*raw).value_or("");
}

void addCredentials(json& req) {
  Config c = getCfg();
  req["teamId"] = c.teamId;
  req["memberId"] = c.teamMemberId;
  req["token"] = teamToken();
}

std::string teamServerRefusal(const std::string& base) {
  std::string lower = asciiLower(base);
  if (lower.rfind("https://", 0) == 0) return "";
  if (lower.rfind("http://", 0) == 0) {
    std::string host = lower.substr(7, lower.find_first_of("/?#", 7) - 7);
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (host.rfind("[::1]", 0) != 0) host = host.substr(0, host.find(':'));
    else host = "[::1]";
    if (loopbackHost(host)) return "";
  }
  return "Team-Server-Adresse muss mit https:// beginnen";
}

teamReply teamCall(const json& req, int timeoutMs) {
  teamReply out;
  std::string base = teamServer();
  if (std::string why = teamServerRefusal(base); !why.empty()) {
    out.error = why;
    return out;
  }
  HttpRequest r;
  r.method = "POST";
  r.url = base + "/api/team";
  r.headers = {{"Content-Type", "application/json"}, {"User-Agent", "Orvisk/" + appVersion}};
  r.body = req.dump(-1, ' ', false, json::error_handler_t::replace);
  r.timeoutMs = timeoutMs;
  r.maxBytes = kTeamReplyMax;
  // A batch of events too large for one reply is taken as far as it fits, not refused whole:
  // else no event after it would ever come through.
  r.cutAtMax = true;
  // The body carries the member token: it must not follow a redirect to another host.
  r.followRedirects = false;
  HttpResponse resp = httpDo(r);
  if (!resp.ok()) {
    out.error = resp.error;
    return out;
  }
  json j = parseJsonIn(resp.body, "team", kTeamReplyMax);
  std::string action = jsonText(req, "action");
  bool carriesEvents = action == "poll" || action == "wait" || action == "sync";
  if (j.is_discarded() && resp.body.size() >= kTeamReplyMax) {
    if (carriesEvents) j = teamReplyCut(resp.body);
    out.cut = j.is_object();
    if (!out.cut) {
      out.error = "Antwort zu groß";
      return out;
    }
  }
  if (!j.is_object()) {
    out.error = "ungültige Antwort";
    return out;
  }
  out.body = std::move(j);
  return out;
}
