// The team server's protocol: the records that travel, read from outside with bounds, and the one
// envelope every action uses.
#include <algorithm>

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

teamMember memberFrom(const json& j) {
  teamMember m;
  m.id = cutUtf8(jsonText(j, "id"), 128);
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

json eventJSON(const outEvent& e) {
  json j = {{"type", e.type}, {"text", e.text}, {"project", e.project}, {"target", e.target}};
  if (!e.eid.empty()) j["eid"] = e.eid;
  return j;
}

bool teamReply::ok() const { return sent() && jsonBool(body, "ok"); }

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
  // The body carries the member token: it must not follow a redirect to another host.
  r.followRedirects = false;
  HttpResponse resp = httpDo(r);
  if (!resp.ok()) {
    out.error = resp.error;
    return out;
  }
  json j = parseJsonIn(resp.body, "team", kTeamReplyMax);
  if (!j.is_object()) {
    out.error = "ungültige Antwort";
    return out;
  }
  out.body = std::move(j);
  return out;
}
