// The text of config.json and the record: reading, writing, bounds and load rules. Nothing here
// touches a file or Windows, so the host build runs it under the sanitizers.
#include "base/config.h"
#include "base/configcodec.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

#include "base/hotkeys.h"
#include "base/jsonin.h"
#include "base/log.h"
#include "base/seal.h"
#include "base/text.h"

using ojson = nlohmann::ordered_json;

namespace {

// ---------------------------------------------------------------------------------------------
// Reading single values. A reader changes its target only when the JSON has the right type, so
// a key of the wrong type keeps its default.

bool readVal(int64_t& v, const ojson& j) {
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(INT64_MAX)) return false;
    v = int64_t(u);
    return true;
  }
  if (j.is_number_integer()) {
    v = j.get<int64_t>();
    return true;
  }
  return false;
}

bool readVal(int32_t& v, const ojson& j) {
  int64_t w = 0;
  if (!readVal(w, j) || w < INT32_MIN || w > INT32_MAX) return false;
  v = int32_t(w);
  return true;
}

bool readVal(bool& v, const ojson& j) {
  if (!j.is_boolean()) return false;
  v = j.get<bool>();
  return true;
}

bool readVal(std::string& v, const ojson& j) {
  if (!j.is_string()) return false;
  v = j.get<std::string>();
  return true;
}

// Members of an object in file order, matched to known keys exactly or ignoring letter case.
template <class F>
void eachMember(const ojson& obj, std::initializer_list<const char*> keys, F&& f) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    int hit = -1, i = 0;
    for (const char* want : keys) {
      if (k == want) {
        hit = i;
        break;
      }
      i++;
    }
    if (hit < 0) {
      std::string lk = asciiLower(k);
      i = 0;
      for (const char* want : keys) {
        if (lk == asciiLower(want)) {
          hit = i;
          break;
        }
        i++;
      }
    }
    if (hit >= 0 && !it.value().is_null()) f(hit, it.value());
  }
}

bool readVal(ProjectCfg& p, const ojson& j) {
  if (!j.is_object()) return false;
  eachMember(j, {"alias", "color", "hidden", "cloud", "lastSeen"}, [&](int k, const ojson& v) {
    switch (k) {
      case 0: readVal(p.alias, v); break;
      case 1: readVal(p.color, v); break;
      case 2: readVal(p.hidden, v); break;
      case 3: readVal(p.cloud, v); break;
      case 4: readVal(p.lastSeen, v); break;
    }
  });
  return true;
}

bool readVal(TeamEntry& t, const ojson& j) {
  if (!j.is_object()) return false;
  eachMember(j, {"id", "memberId", "tokenProtected", "name"}, [&](int k, const ojson& v) {
    switch (k) {
      case 0: readVal(t.id, v); break;
      case 1: readVal(t.memberId, v); break;
      case 2: readVal(t.tokenProtected, v); break;
      case 3: readVal(t.name, v); break;
    }
  });
  return true;
}

bool readVal(std::map<std::string, int64_t>& m, const ojson& j) {
  if (!j.is_object()) return false;
  m.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    int64_t n = 0;
    if (readVal(n, it.value())) m[it.key()] = n;
  }
  return true;
}

bool readVal(playBatch& b, const ojson& j) {
  if (!j.is_object()) return false;
  eachMember(j, {"seq", "counts", "day"}, [&](int k, const ojson& v) {
    switch (k) {
      case 0: readVal(b.seq, v); break;
      case 1: readVal(b.counts, v); break;
      case 2: readVal(b.day, v); break;
    }
  });
  return true;
}

bool readVal(hubOutfit& o, const ojson& j) {
  if (!j.is_object()) return false;
  std::string* f[] = {&o.name, &o.sp,   &o.fur,   &o.head,  &o.neck,  &o.face,
                      &o.back, &o.trail, &o.aura, &o.emote, &o.frame, &o.title};
  eachMember(j, {"name", "sp", "fur", "head", "neck", "face", "back", "trail", "aura", "emote", "frame", "title"},
             [&](int k, const ojson& v) { readVal(*f[k], v); });
  return true;
}

// Lists keep the elements of the right type and skip the others.
template <class T>
bool readVal(std::vector<T>& out, const ojson& j) {
  if (!j.is_array()) return false;
  out.clear();
  for (const auto& e : j) {
    T v{};
    if (readVal(v, e)) out.push_back(std::move(v));
  }
  return true;
}

bool readVal(std::map<std::string, ProjectCfg>& m, const ojson& j) {
  if (!j.is_object()) return false;
  m.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    ProjectCfg p;
    if (it.value().is_null() || readVal(p, it.value())) m[it.key()] = p;
  }
  return true;
}

bool readVal(nlohmann::json& v, const ojson& j) {
  v = nlohmann::json::parse(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), nullptr, false);
  return !v.is_discarded();
}

template <class T>
bool readVal(cow<T>& v, const ojson& j) {
  T t{};
  if (!readVal(t, j)) return false;
  v = cow<T>(std::move(t));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing single values, and what counts as empty for the omit rule.

ojson writeVal(int64_t v) { return v; }
ojson writeVal(int32_t v) { return v; }
ojson writeVal(bool v) { return v; }
ojson writeVal(const std::string& v) { return v; }

ojson writeVal(const ProjectCfg& p) {
  ojson o = ojson::object();
  if (!p.alias.empty()) o["alias"] = p.alias;
  if (!p.color.empty()) o["color"] = p.color;
  if (p.hidden) o["hidden"] = true;
  if (p.cloud) o["cloud"] = true;
  if (p.lastSeen) o["lastSeen"] = p.lastSeen;
  return o;
}

ojson writeVal(const TeamEntry& t) {
  ojson o = ojson::object();
  o["id"] = t.id;
  o["memberId"] = t.memberId;
  o["tokenProtected"] = t.tokenProtected;
  o["name"] = t.name;
  return o;
}

template <class V>
ojson writeVal(const std::map<std::string, V>& m) {
  ojson o = ojson::object();  // std::map iterates sorted, so members are written sorted
  for (const auto& [k, v] : m) o[k] = writeVal(v);
  return o;
}

ojson writeVal(const playBatch& b) {
  ojson o = ojson::object();
  o["seq"] = b.seq;
  o["counts"] = writeVal(b.counts);
  o["day"] = b.day;
  return o;
}

ojson writeVal(const hubOutfit& h) {
  ojson o = ojson::object();
  const std::pair<const char*, const std::string*> f[] = {
      {"name", &h.name}, {"sp", &h.sp},       {"fur", &h.fur},   {"head", &h.head},
      {"neck", &h.neck}, {"face", &h.face},   {"back", &h.back}, {"trail", &h.trail},
      {"aura", &h.aura}, {"emote", &h.emote}, {"frame", &h.frame}, {"title", &h.title}};
  for (auto& [k, v] : f)
    if (!v->empty()) o[k] = *v;
  return o;
}

template <class T>
ojson writeVal(const std::vector<T>& v) {
  ojson a = ojson::array();
  for (const auto& e : v) a.push_back(writeVal(e));
  return a;
}

ojson writeVal(const nlohmann::json& j) {
  return ojson::parse(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), nullptr, false);
}

template <class T>
ojson writeVal(const cow<T>& v) {
  return writeVal(*v);
}

bool isEmpty(int64_t v) { return v == 0; }
bool isEmpty(int32_t v) { return v == 0; }
bool isEmpty(bool v) { return !v; }
bool isEmpty(const std::string& v) { return v.empty(); }
bool isEmpty(const playBatch&) { return false; }  // a record counts as present
bool isEmpty(const nlohmann::json& j) { return j.is_null(); }
template <class T>
bool isEmpty(const std::vector<T>& v) {
  return v.empty();
}
template <class K, class V>
bool isEmpty(const std::map<K, V>& v) {
  return v.empty();
}
template <class T>
bool isEmpty(const cow<T>& v) {
  return !v.present() || isEmpty(*v);
}

// ---------------------------------------------------------------------------------------------
// One description of every key: reading, writing, omit rule and clamp come from the same list.

struct fieldDesc {
  const char* key;
  bool omit;
  int64_t lo, hi;  // clamp on load when hi > lo
  bool (*read)(Config&, const ojson&);
  void (*clamp)(Config&, int64_t lo, int64_t hi);
};

template <auto M>
bool readField(Config& c, const ojson& j) {
  return readVal(c.*M, j);
}

template <auto M>
void clampField(Config& c, int64_t lo, int64_t hi) {
  using T = std::remove_reference_t<decltype(c.*M)>;
  if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, int32_t>) {
    if (c.*M < lo) c.*M = T(lo);
    if (c.*M > hi) c.*M = T(hi);
  }
}

#define ORVISK_CFG_DESC(T, name, def, omit, lo, hi) \
  {#name, (omit) != 0, lo, hi, &readField<&Config::name>, &clampField<&Config::name>},
const fieldDesc fields[] = {ORVISK_CONFIG_FIELDS(ORVISK_CFG_DESC)};
#undef ORVISK_CFG_DESC

// Writers are listed apart: the key name is needed when writing.
#define ORVISK_CFG_WRITE(T, name, def, omit, lo, hi) \
  if (!((omit) && isEmpty(c.name))) out[#name] = writeVal(c.name);
void writeAll(const Config& c, ojson& out) { ORVISK_CONFIG_FIELDS(ORVISK_CFG_WRITE) }
#undef ORVISK_CFG_WRITE

const fieldDesc* findField(const std::string& key) {
  static const auto maps = [] {
    std::pair<std::unordered_map<std::string, const fieldDesc*>, std::unordered_map<std::string, const fieldDesc*>> m;
    for (const auto& f : fields) {
      m.first.emplace(f.key, &f);
      m.second.emplace(asciiLower(f.key), &f);
    }
    return m;
  }();
  auto it = maps.first.find(key);
  if (it != maps.first.end()) return it->second;
  auto jt = maps.second.find(asciiLower(key));
  return jt == maps.second.end() ? nullptr : jt->second;
}

// Which keys an exported settings file carries. A key added to the table above belongs in one
// of these two lists; a test checks that each key is in exactly one.
const char* const portableKeys[] = {
    // the panel's look and place on any screen
    "opacity", "position", "width", "fontSize", "displayMode", "maxSessions", "marginX", "marginY", "theme", "accent",
    "radius", "showBorder", "fontFace", "blink", "blinkColor", "style", "bubbleSize", "otherMonitors", "collapsed",
    "hideSessions", "showChats", "showUsage", "showDiff", "liveView", "useSessionTitle", "projects", "language",
    "showInCapture",
    // the mascot's look
    "mascotName", "headItem", "trailItem", "auraItem", "emoteItem", "frameItem", "titleItem", "shirtColor",
    "shirtAccent", "shirtText", "neckItem", "backItem", "fur", "faceItem", "species", "mascotScale", "mascotPos",
    "pixelHat", "pixelBody", "pixelBodyOn", "outfits", "seasonDeco", "seasonMode",
    // behaviour
    "permissionTimeoutSeconds", "autoUpdate", "relChannel", "cloudSessions", "cloudPollSeconds", "walks",
    "walkMinutes", "pranksOff", "offline", "noTokenRefresh", "randomEvents", "talk", "customLines", "animIdle",
    "animNod", "animStartle", "animEyes", "animTired", "animTools", "animPerch", "animFeelings", "petMode",
    "displayBeforePet", "petStay", "walkArea", "walkSpeed", "walkSize", "gravity", "bounce", "greetings",
    "breakMinutes", "weeklyReview", "powerSave", "claudeOff", "noSiteVisit", "noWindowPlay", "noAdventures",
    "noMusicDance", "gameOff", "needsOff", "shopSignOff", "usageWarn1", "usageWarn2", "usagePollSeconds",
    "noNetWatch", "netSlowMs",
    // sounds and reminders
    "soundOnPermission", "soundOnDone", "soundStyle", "volume", "soundQuestion", "soundError", "soundAchievement",
    "soundVisit", "soundHello", "soundMascot", "remindMinutes", "remindRepeatMinutes",
    // keys
    "hotkey", "emoteWave", "emoteDance", "emoteHeart", "allowKey", "denyKey", "toggleKey", "mouseKey",
    "captureMouse", "keyMode",
    // the media overlay's look
    "mediaOverlay", "hideWinMediaOsd", "mediaAlways", "mediaArt", "mediaStyle", "mediaLook", "mediaTheme",
    "mediaAccent", "mediaOpacity", "mediaWidth",
    // what the team sees
    "teamThrow", "teamPollSeconds", "noTeamPush", "teamPollMs", "teamDisplayName", "teamShareStatus",
    "teamShareProject", "teamShareAchievements", "teamHideUsage", "teamVisits", "teamShowBar",
};
const char* const localKeys[] = {
    // this PC: its port, window places, machine ids, consent asked here
    "port", "x", "y", "mediaPosSet", "mediaX", "mediaY", "localMachineIds", "hooksAsked", "crashReports",
    "updatedFrom", "noticeSeen",
    // service addresses and tokens
    "updateRepo", "extraUpdateRepos", "githubTokenProtected", "teamServer", "teamId", "teamMemberId",
    "teamTokenProtected", "teamName", "teams", "mobileOn", "mobileCode",
    // counters
    "pets", "statsDate", "statDone", "statAnswers", "statPrompts", "statPets", "statFed", "totalDone", "totalFed",
    "weekKey", "weekDone", "weekAnswers", "weekPets", "weekFed", "lastWeekKey", "lastWeekDone", "lastWeekAnswers",
    "lastWeekPets", "lastWeekFed", "lastWeekShown", "coins", "dances", "daysUsed", "lastUsedDay", "totalAnswers",
    "throws", "ballCatches", "prankMonth", "prankCount",
    // progress and what was already shown
    "lastGreet", "surpriseDate", "surpriseItem", "collected", "achievements", "moments", "hubSeenOwned",
    "hubSeenInit", "secretSpins", "secretClaims", "luckyDay", "luckyPlan", "luckyShown", "tourKind", "tourState",
    "shopSignDay", "shopOpenDay", "shopSeenNew", "shopDailyKey", "recapShown", "feedbackAt",
    // the pet's needs
    "hunger", "energy", "fun", "needsAt",
    // the game identity and state, the account
    "acct", "sec", "playSeq", "playPending", "playOutbox", "playState", "rewardsWaiting", "playMigrated",
    "gameLinked", "playAchSent", "acctSessionProtected", "acctUid", "acctEmail", "acctName", "acctRole", "acctMe",
    "acctMeAt",
};

// ---------------------------------------------------------------------------------------------
// Text helpers.

// Blobs of CryptProtectData start with version 1 and the provider's 16-byte id; Windows writes
// the GUID below, Wine a marker of its own, so the local header is also learnt from one probe.
bool looksProtected(const std::string& b) {
  static const unsigned char windowsHead[] = {0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D, 0xDF, 0x01, 0x15,
                                              0xD1, 0x11, 0x8C, 0x7A, 0x00, 0xC0, 0x4F, 0xC2, 0x97, 0xEB};
  static const std::string localHead = [] {
    auto p = dpapiProtect("probe");
    return p && p->size() > sizeof windowsHead ? p->substr(0, sizeof windowsHead) : std::string();
  }();
  if (b.size() <= sizeof windowsHead) return false;
  return memcmp(b.data(), windowsHead, sizeof windowsHead) == 0 ||
         (!localHead.empty() && b.compare(0, localHead.size(), localHead) == 0);
}

// The stored form of sec / mobileCode. Nothing when protecting failed.
std::optional<std::string> sealSecret(const std::string& plain, const std::string& sealed) {
  if (plain.empty()) return sealed;  // kept as found when it could not be opened here
  auto p = dpapiProtect(plain);
  if (!p || p->empty()) return std::nullopt;
  return base64(*p);
}

constexpr size_t kPlainSecretMax = 128;

// Turns a stored sec / mobileCode back into the plain value.
void openSecret(const char* key, std::string& value, std::string& sealed) {
  sealed.clear();
  if (value.empty()) return;
  auto raw = unbase64(value);
  bool sealedForm = raw && looksProtected(*raw);
  // An older file held the plain value, which is short; a long text that does not open is a
  // seal damaged in its first bytes, and taking it as plain would replace the real secret.
  if (!sealedForm && value.size() <= kPlainSecretMax) return;
  if (sealedForm) {
    if (auto plain = dpapiUnprotect(*raw)) {
      value = *plain;
      return;
    }
  }
  logf("config: %s could not be unprotected for this Windows user; kept as stored", key);
  sealed = value;
  value.clear();
}

// The plain members (texts and whole numbers) at the top level of a text that did not load, as
// their JSON text by key: a file nested too deep or cut short still names its port and identity.
std::map<std::string, std::string> plainTopMembers(std::string_view t) {
  std::map<std::string, std::string> out;
  auto stringEnd = [&](size_t i) {  // i at the opening quote; the index after the closing one
    for (i++; i < t.size() && t[i] != '"'; i += t[i] == '\\' ? 2 : 1) {
    }
    return std::min(i + 1, t.size());
  };
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  auto skipBlank = [&](size_t i) {
    while (i < t.size() && isBlank(t[i])) i++;
    return i;
  };
  int depth = 0;
  bool keyNext = false;
  for (size_t i = 0; i < t.size();) {
    char c = t[i];
    if (c == '"') {
      size_t end = stringEnd(i);
      if (depth == 1 && keyNext) {
        std::string k(t.substr(i + 1, end - i - 2));
        size_t v = skipBlank(end);
        if (v < t.size() && t[v] == ':') {
          v = skipBlank(v + 1);
          size_t ve = v;
          if (v < t.size() && t[v] == '"') {
            ve = stringEnd(v);
          } else {
            while (ve < t.size() && (isdigit((unsigned char)t[ve]) || t[ve] == '-')) ve++;
          }
          if (ve > v) out.emplace(k, std::string(t.substr(v, ve - v)));
          end = std::max(end, ve);
        }
      }
      keyNext = false;
      i = end;
      continue;
    }
    if (c == '{' || c == '[') depth++;
    if (c == '}' || c == ']') depth--;
    if (!isBlank(c)) keyNext = depth == 1 && (c == '{' || c == ',');
    i++;
  }
  return out;
}

// A key text as a file may hold it: one the key reader takes, short, and with no modifier named
// twice ("Ctrl+Ctrl+" reads as Ctrl and the plus key, but nobody chose that).
bool keyTextOK(const std::string& text) {
  if (text.size() > 64 || !parseHotkey(text).ok) return false;
  std::string seen;
  size_t start = 0;
  for (;;) {
    size_t cut = text.find('+', start);
    std::string part = asciiLower(trimSpace(text.substr(start, cut == std::string::npos ? cut : cut - start)));
    char mod = part == "ctrl" || part == "strg" || part == "control" ? 'c'
               : part == "alt"                                       ? 'a'
               : part == "shift" || part == "umschalt"               ? 's'
               : part == "win" || part == "windows"                  ? 'w'
                                                                     : 0;
    if (mod && seen.find(mod) != std::string::npos) return false;
    if (mod) seen += mod;
    if (cut == std::string::npos) return true;
    start = cut + 1;
  }
}

std::string trimName(const std::string& name) { return firstCodePoints(trimSpace(fixUTF8(name)), 20); }

}  // namespace

// ---------------------------------------------------------------------------------------------

Config defaultConfig() { return Config{}; }

std::string configJSON(const Config& c, bool protectSecrets) {
  ojson out = ojson::object();
  writeAll(c, out);
  if (c.acct.empty() && !c.acctUnread.empty()) {
    // Back in its place of the key order, as found.
    ojson kept = ojson::object();
    for (const auto& f : fields) {
      if (strcmp(f.key, "acct") == 0) kept["acct"] = ojson::parse(c.acctUnread, nullptr, false);
      else if (auto it = out.find(f.key); it != out.end()) kept[f.key] = std::move(*it);
    }
    out = std::move(kept);
  }
  if (protectSecrets) {
    const std::pair<const char*, std::pair<const std::string*, const std::string*>> secrets[] = {
        {"mobileCode", {&c.mobileCode, &c.mobileCodeSealed}}, {"sec", {&c.sec, &c.secSealed}}};
    for (auto& [key, v] : secrets) {
      auto sealed = sealSecret(*v.first, *v.second);
      if (!sealed) {
        logf("config: protecting %s failed; config.json left as it was", key);
        return {};
      }
      if (sealed->empty()) {
        out.erase(key);
      } else {
        out[key] = *sealed;
      }
    }
  }
  return out.dump(2, ' ', false, ojson::error_handler_t::replace);
}

bool decodeConfig(const std::string& text, Config& c) {
  ojson doc = parseJsonIn<ojson>(fixUTF8(text), "config.json");
  if (doc.is_discarded() || !(doc.is_object() || doc.is_null())) return false;
  if (doc.is_object()) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.value().is_null()) continue;
      const fieldDesc* f = findField(it.key());
      if (!f) continue;
      // The game identity is never replaced over a value that could not be read.
      if (!f->read(c, it.value()) && strcmp(f->key, "acct") == 0) c.acctUnread = it.value().dump();
    }
  }
  openSecret("sec", c.sec, c.secSealed);
  openSecret("mobileCode", c.mobileCode, c.mobileCodeSealed);
  return true;
}

bool mergeConfigMembers(const std::string& text, Config& c, const std::function<bool(const std::string&)>& skip) {
  ojson doc = parseJsonIn<ojson>(fixUTF8(text), "settings import");
  if (doc.is_discarded() || !doc.is_object()) return false;
  Config out = c;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const fieldDesc* f = findField(it.key());
    // Skipped by the key's own spelling, so "Port" is skipped like "port".
    if (!f || (skip && skip(f->key)) || it.value().is_null()) continue;
    if (!f->read(out, it.value())) return false;
  }
  c = std::move(out);
  return true;
}

std::optional<bool> configKeyPortable(const std::string& key) {
  for (const char* k : portableKeys)
    if (key == k) return true;
  for (const char* k : localKeys)
    if (key == k) return false;
  return std::nullopt;
}

std::optional<std::pair<int64_t, int64_t>> configKeyBounds(const std::string& key) {
  const fieldDesc* f = findField(key);
  if (!f || !(f->hi > f->lo)) return std::nullopt;
  return std::pair(f->lo, f->hi);
}

std::vector<std::string> configKeys() {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.key);
  return out;
}

void applyLoadRules(Config& c) {
  // A port outside the TCP range could never be bound: back to the default.
  if (c.port < 1 || c.port > 65535) c.port = 47821;
  // Files from before teamPollMs keep their poll interval, given in seconds.
  if (c.teamPollMs == 0)
    c.teamPollMs = c.teamPollSeconds >= 5 ? std::min<int64_t>(c.teamPollSeconds, 60000) * 1000 : 1000;
  if (c.netSlowMs == 0) c.netSlowMs = 250;  // 0 would call every ping slow
  // The release repository moved; an old or missing one follows it.
  if (c.updateRepo.empty() || c.updateRepo == kFormerUpdateRepo) c.updateRepo = kUpdateRepo;
  // The former default mouse key is no default any more: no key unless the user picks one.
  if (c.mouseKey == "Ctrl+Shift+F7") c.mouseKey.clear();
  // The season switch replaced the older on/off flag.
  if (c.seasonMode.empty()) c.seasonMode = c.seasonDeco ? "auto" : "off";
  // Numbers outside their range in the key list are pulled to its nearest end.
  for (const auto& f : fields)
    if (f.hi > f.lo) f.clamp(c, f.lo, f.hi);
  // The second usage warning never comes before the first, nor above 100 %.
  if (c.usageWarn2 < c.usageWarn1) c.usageWarn2 = c.usageWarn1;
  if (c.usageWarn2 > 100) c.usageWarn2 = 100;
  // An absent projects map is kept as an empty one, so the file always has the key.
  if (!c.projects.present()) c.projects = projectMap(std::map<std::string, ProjectCfg>{});
  if (c.walkMinutes < 5) c.walkMinutes = 30;  // shorter stroll intervals count as unset
  c.mascotName = trimName(c.mascotName);       // no outer blanks, 20 code points at most
  if (c.maxSessions < 1) c.maxSessions = 5;    // a list of no cards counts as unset
  // A main key that cannot be read would leave the menu unreachable.
  if (!keyTextOK(c.hotkey)) c.hotkey = "Ctrl+Shift+Space";
  // The other keys may be unset; a text that names no key goes back to the default.
  static const Config def;
  for (std::string Config::*k : {&Config::emoteWave, &Config::emoteDance, &Config::emoteHeart, &Config::allowKey,
                                 &Config::denyKey, &Config::toggleKey, &Config::mouseKey})
    if (!(c.*k).empty() && !keyTextOK(c.*k)) c.*k = def.*k;
}

void keepPortAndIdentity(const std::string& text, Config& c) {
  auto kept = plainTopMembers(text);
  for (const char* k : {"port", "acct", "sec"}) {
    auto it = kept.find(k);
    if (it == kept.end()) continue;
    ojson v = ojson::parse(it->second, nullptr, false);
    if (!v.is_discarded()) findField(k)->read(c, v);
  }
  openSecret("sec", c.sec, c.secSealed);
}
