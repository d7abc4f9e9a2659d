/*
 * Connects the program to the game service. A strict JSON reader decodes replies into playState,
 * and playPost sends each request with the stored account and secret. playSync moves pending
 * counts into a numbered outbox batch, posts it, and clears it only once the reply acknowledges
 * it. takeState writes accepted state into the configuration and the cached owned-item set, and
 * rewards go into a bounded queue that is shown one at a time. The catalogue is loaded from disk,
 * fetched again at most every 600 s and published as a shared immutable pointer.
 */
#include "play/play.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "base/config.h"
#include "base/files.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "win/device.h"
#include "bridge/state.h"
#include "play/achieve.h"
#include "play/playrec.h"
#include "base/version.h"

using nlohmann::json;
using namespace std::chrono_literals;

// =====================================================================================
// clock and waits
// =====================================================================================

namespace {
std::mutex clockMu;
playWaitFn waitFn;
}  // namespace

// The hook is copied under the lock and called outside it, so a long wait never blocks
// setPlayWait. Without a hook it waits on the signal, or sleeps and returns false.
bool playWait(std::chrono::milliseconds d, wakeSignal* sig) {
  playWaitFn fn;
  {
    std::lock_guard lk(clockMu);
    fn = waitFn;
  }
  if (fn) return fn(d, sig);
  if (sig) return sig->wait(d);
  std::this_thread::sleep_for(d);
  return false;
}

namespace {
// Both lastCountAt and syncAttemptAt are compared in these nanoseconds since the epoch.
int64_t toNanos(playTime t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void reportStatus() {
  if (auto& f = playReports().statusChanged) f();
}

void reportOutcome(const playOutcome& o) {
  if (auto& f = playReports().opDone) f(o);
}
}  // namespace

// Function-local statics, created on the first call and shared by every caller afterwards.
playHooks& playCalls() {
  static playHooks h;
  return h;
}

playReporter& playReports() {
  static playReporter r;
  return r;
}

void setPlayWait(playWaitFn fn) {
  std::lock_guard lk(clockMu);
  waitFn = std::move(fn);
}

// =====================================================================================
// strict reading of service JSON: a value of the wrong type rejects the whole record,
// null and absent read as zero
// =====================================================================================

namespace {
// Thrown on the first mismatch; decodePlayState, parseStateResp and setCatalog turn it into a
// rejected record.
struct badType {};

// A null value is handled exactly like a missing key, so every rd* reader returns its zero value
// for it.
const json* field(const json& o, const char* k) {
  auto it = o.find(k);
  if (it == o.end() || it->is_null()) return nullptr;
  return &*it;
}
int64_t rdInt(const json& o, const char* k) {
  const json* v = field(o, k);
  if (!v) return 0;
  // Unsigned values above INT64_MAX are rejected rather than wrapped: 2^63 throws, while 2^63-1 is
  // returned.
  if (v->is_number_unsigned()) {
    if (v->get<uint64_t>() > uint64_t(INT64_MAX)) throw badType{};
    return int64_t(v->get<uint64_t>());
  }
  // A floating value such as 1.5 fails this test and rejects the record.
  if (!v->is_number_integer()) throw badType{};
  return v->get<int64_t>();
}
std::string rdStr(const json& o, const char* k) {
  const json* v = field(o, k);
  if (!v) return "";
  if (!v->is_string()) throw badType{};
  return v->get<std::string>();
}
bool rdBool(const json& o, const char* k) {
  const json* v = field(o, k);
  if (!v) return false;
  if (!v->is_boolean()) throw badType{};
  return v->get<bool>();
}
const json* rdObj(const json& o, const char* k) {
  const json* v = field(o, k);
  if (v && !v->is_object()) throw badType{};
  return v;
}
// Calls each(element) for every element of a list (absent and null: none).
template <class F>
void rdList(const json& o, const char* k, F each) {
  const json* v = field(o, k);
  if (!v) return;
  if (!v->is_array()) throw badType{};
  for (auto& e : *v) each(e);
}
std::vector<std::string> rdStrings(const json& o, const char* k) {
  std::vector<std::string> out;
  rdList(o, k, [&](const json& e) {
    if (!e.is_string()) throw badType{};
    out.push_back(e.get<std::string>());
  });
  return out;
}
// Only validates: each element is wrapped as {"v": e} so that rdInt's rules apply to it, and the
// values are discarded.
void rdInts(const json& o, const char* k) {
  json wrap = json::object();
  rdList(o, k, [&](const json& e) {
    wrap["v"] = e;
    rdInt(wrap, "v");
  });
}
void needObj(const json& e) {
  if (!e.is_object()) throw badType{};
}

// Most fields are read only to check their types. Only level, owned and up to kRewardsPerReply
// rewards are kept typed, and the whole object goes into raw.
playState readState(const json& j) {
  if (!j.is_object()) throw badType{};
  playState st;
  st.level = rdInt(j, "level");
  for (const char* k : {"xp", "xpNext", "xpLevel", "coins", "streak", "best", "freezes"}) rdInt(j, k);
  if (const json* t = rdObj(j, "today")) {
    rdInt(*t, "xp");
    rdInt(*t, "coins");
  }
  rdList(j, "quests", [](const json& q) {
    needObj(q);
    rdStr(q, "id");
    rdStr(q, "text");
    for (const char* k : {"goal", "have", "coins"}) rdInt(q, k);
    rdBool(q, "done");
    rdBool(q, "claimed");
  });
  st.owned = rdStrings(j, "owned");
  if (const json* p = rdObj(j, "pass")) {
    rdStr(*p, "season");
    rdInt(*p, "xp");
    rdInt(*p, "tier");
    rdInts(*p, "claimed");
    if (const json* n = rdObj(*p, "next")) {
      rdInt(*n, "tier");
      rdStr(*n, "item");
      rdInt(*n, "xpMissing");
    }
  }
  if (const json* a = rdObj(j, "advent")) {
    rdInts(*a, "opened");
    rdInt(*a, "today");
  }
  rdList(j, "rewards", [&](const json& r) {
    needObj(r);
    // Every reward is checked; only the first ones of a reply are celebrated.
    playReward got{rdStr(r, "kind"), rdInt(r, "n"), rdStr(r, "id"), rdStr(r, "text")};
    if (st.rewards.size() < kRewardsPerReply) st.rewards.push_back(std::move(got));
  });
  st.raw = j;
  return st;
}
}  // namespace

// Turns a type mismatch anywhere in the record into nullopt instead of a partial state.
std::optional<playState> decodePlayState(const json& j) {
  try {
    return readState(j);
  } catch (const badType&) {
    return std::nullopt;
  }
}

// =====================================================================================
// identity and requests
// =====================================================================================

std::string playServiceBase() { return serviceBase("ORVISK_WEB_SERVICE", "https://brelvo.app"); }

// Returns 2n hex characters from n random bytes, or "" when n is not positive or the system RNG
// fails; randHex(16) gives the 32 characters identityOK expects of acct.
std::string randHex(int n) {
  if (n <= 0) return "";
  std::vector<unsigned char> buf(size_t(n), 0);
  if (BCryptGenRandom(nullptr, buf.data(), ULONG(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return "";
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(size_t(n) * 2);
  for (unsigned char b : buf) {
    // The high nibble comes first, so the byte 0xA7 becomes "a7".
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

namespace {
// The lengths match what ensureAccount creates: randHex(16) for acct and randHex(32) for sec.
bool identityOK(const Config& c) { return c.acct.size() == 32 && c.sec.size() == 64; }
// Every language other than "en" is sent as "de".
std::string langOf(const Config& c) { return c.language == "en" ? "en" : "de"; }
const char* kTooBig = "Antwort zu groß";  // httpDo's error for a reply over the cap
}  // namespace

// playSync reads this before posting and drops the reply when the value has changed in the
// meantime.
std::atomic<uint64_t> playIdentityGen{0};

// A sealed secret or an unread account is stored but cannot be opened here; ensureAccount then
// creates nothing and playSync syncs nothing.
bool playIdentityLocked(const Config& c) { return !c.secSealed.empty() || !c.acctUnread.empty(); }

void ensureAccount() {
  // Over defaults that stand in for an unreadable config.json an identity would live only in
  // memory, and everything counted onto it would be lost at exit.
  if (configUnreadable()) return;
  Config now = getCfg();
  // Checked on a copy first so that no random bytes are drawn needlessly; it is checked again
  // inside the update, where it counts.
  if (identityOK(now) || playIdentityLocked(now)) return;
  std::string a = randHex(16), s = randHex(32);
  if (a.empty() || s.empty()) return;
  applyCfgBG([&](Config* c) {
    if (identityOK(*c) || playIdentityLocked(*c)) return;  // another task finished first
    c->acct = a;
    c->sec = s;
    c->playSeq = 0;
    // The new identity starts its numbering anew; what was counted still goes with its next sync.
    if (c->playOutbox.present() && !c->playOutbox->counts.empty()) {
      std::map<std::string, int64_t> m = *c->playPending;
      for (auto& [k, n] : c->playOutbox->counts) m[k] += n;
      c->playPending = countMap(std::move(m));
    }
    c->playOutbox.reset();
  });
}

playReply playPost(const std::string& op, const json& fields) {
  ensureAccount();
  Config c = getCfg();
  if (!identityOK(c)) return {"", 0, "no account"};
  // Caller fields are merged afterwards, so a field with the same name replaces the base value.
  json body = {{"acct", c.acct}, {"sec", c.sec}, {"v", appVersion}, {"lang", langOf(c)}};
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) body[k] = v;
  HttpRequest req;
  req.method = "POST";
  req.url = playServiceBase() + "/api/play?op=" + urlEscape(op);
  req.headers = {{"Content-Type", "application/json"}, {"User-Agent", "Pemmi/" + appVersion}};
  // The replace handler substitutes invalid UTF-8 in strings instead of throwing while the body is
  // built.
  req.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  req.timeoutMs = 20000;
  // Capped at 1 MiB; a larger reply comes back with the kTooBig error, which playSync treats as
  // garbled.
  req.maxBytes = 1u << 20;
  req.followRedirects = false;  // the body carries the identity's secret
  HttpResponse r = httpDo(req);
  if (!r.ok()) return {"", 0, r.error};
  return {std::move(r.body), r.status, ""};
}

// A wrong type in "error" or "state" drops both the state and the error text. A reply that is
// itself a state, holding "level", is accepted only when that level is above 0.
std::pair<std::optional<playState>, std::string> parseStateResp(const std::string& body) {
  json j = parseJsonIn(body, "play reply");
  if (!j.is_object()) return {std::nullopt, ""};
  std::optional<playState> st;
  std::string err;
  try {
    err = rdStr(j, "error");
    if (const json* s = field(j, "state")) st = readState(*s);
  } catch (const badType&) {
    st.reset();
    err.clear();
  }
  if (!st && j.contains("level")) {
    auto bare = decodePlayState(j);
    if (bare && bare->level > 0) st = std::move(bare);
  }
  return {std::move(st), err};
}

std::string playErrText(const std::string& body, const std::string& fallback) {
  json j = parseJsonIn(body);
  if (!j.is_object()) return fallback;
  auto it = j.find("error");
  if (it == j.end() || !it->is_string()) return fallback;
  std::string e = it->get<std::string>();
  // An error that is empty or only whitespace gives the fallback; any other is cut to one line of
  // at most 90 characters.
  if (e.find_first_not_of(" \t\r\n\v\f") == std::string::npos) return fallback;
  return oneLine(e, 90);
}

// ---- the owned-item set ----

namespace {
std::mutex ownedMu;
std::vector<std::string> ownedFrom;
std::set<std::string> ownedSet;
// The play state the set was last read from, kept shared: an edit of the live record then clones
// it, so the same object means the same owned list and the list need not be read again.
rawJson ownedState;
bool ownedRead = false;

std::vector<std::string> ownedList(const Config& c) {
  std::vector<std::string> out;
  const json& s = *c.playState;
  if (!s.is_object()) return out;
  auto it = s.find("owned");
  if (it == s.end() || !it->is_array()) return out;
  for (auto& e : *it)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}
}  // namespace

void refreshOwned(const Config& c) {
  {
    std::lock_guard lk(ownedMu);
    // Compares the addresses of the shared state objects: the same object means the same owned
    // list, so it is not parsed again.
    if (ownedRead && &*ownedState == &*c.playState) return;
  }
  std::vector<std::string> list = ownedList(c);
  std::lock_guard lk(ownedMu);
  ownedState = c.playState;
  ownedRead = true;
  // An unchanged list keeps the existing set; only the remembered state object moves on.
  if (list == ownedFrom) return;
  ownedSet = std::set<std::string>(list.begin(), list.end());
  ownedFrom = std::move(list);
}

bool ownedSignedC(const std::string& id, const Config& c) {
  refreshOwned(c);
  std::lock_guard lk(ownedMu);
  return ownedSet.count(id) > 0;
}

bool ownedSigned(const std::string& id) { return ownedSignedC(id, getCfg()); }

// The state is stored, then the owned set is refreshed from the returned copy, so ownedSignedC
// already sees new items when celebrate and the stateTaken report run.
void takeState(std::optional<playState> st) {
  if (!st) return;
  std::vector<playReward> rewards = std::move(st->rewards);
  // Stored as the program's own record: whatever else the reply held never reaches config.json.
  json raw = playStateRecord(st->raw);
  raw.erase("rewards");  // rewards are shown once, never stored
  Config copy = updateCfg([&](Config* c) { c->playState = rawJson(std::move(raw)); });
  refreshOwned(copy);
  if (!rewards.empty()) celebrate(rewards);
  if (auto& f = playReports().stateTaken) f();
}

// Returns 1 for a missing, non-integer, zero, negative or over-INT_MAX level.
int playLevel() {
  Config c = getCfg();
  const json& s = *c.playState;
  if (!s.is_object()) return 1;
  auto it = s.find("level");
  if (it == s.end() || !it->is_number_integer()) return 1;
  int64_t v = it->get<int64_t>();
  return v > 0 && v <= INT_MAX ? int(v) : 1;
}

// Until a catalogue is loaded the game counts as on; after that, the catalogue's game flag
// decides.
bool gameOn(const Config& c) {
  if (c.gameOff || playIdentityLocked(c)) return false;
  auto cat = getCatalog();
  return cat ? cat->game : true;
}

// =====================================================================================
// rewards
// =====================================================================================

namespace {
std::mutex rewardMu;
std::deque<playReward> rewardQueue;
}  // namespace

// Only the caller that finds the queue empty starts the display task. The queue holds at most
// kRewardsQueued entries, and rewards beyond the room are dropped.
void celebrate(const std::vector<playReward>& rewards) {
  if (rewards.empty()) return;
  bool start;
  {
    std::lock_guard lk(rewardMu);
    start = rewardQueue.empty();
    // The room left, clamped at zero when the queue is already full.
    size_t room = kRewardsQueued - std::min(rewardQueue.size(), kRewardsQueued);
    rewardQueue.insert(rewardQueue.end(), rewards.begin(), rewards.begin() + std::min(room, rewards.size()));
  }
  if (!start) return;  // the running task shows these too
  // This task never pops anything: it posts msgCelebrate every 3.5 s until takeQueuedRewards or
  // nextQueuedReward have emptied the queue.
  goSafe("celebrate", [] {
    for (;;) {
      {
        std::lock_guard lk(rewardMu);
        if (rewardQueue.empty()) return;
      }
      postEvent(msgCelebrate);
      playWait(3500ms, nullptr);
    }
  });
}

std::vector<playReward> takeQueuedRewards() {
  std::lock_guard lk(rewardMu);
  std::vector<playReward> out(rewardQueue.begin(), rewardQueue.end());
  rewardQueue.clear();
  return out;
}

std::optional<playReward> nextQueuedReward() {
  std::lock_guard lk(rewardMu);
  if (rewardQueue.empty()) return std::nullopt;
  playReward r = rewardQueue.front();
  rewardQueue.pop_front();
  return r;
}

// =====================================================================================
// counters
// =====================================================================================

namespace {
// Wall time of the last playCount in nanoseconds; playSyncDue syncs when it is later than the last
// attempt.
std::atomic<int64_t> lastCountAt{0};

// Counts are never changed in place: copies of the configuration taken earlier keep theirs.
int64_t pendingOf(const Config& c, const std::string& key) {
  auto it = c.playPending->find(key);
  return it == c.playPending->end() ? 0 : it->second;
}
}  // namespace

// Each key stops at 500 in the pending map. "ufo", "bin" and "site" are also added once to the
// comma-separated moments, with outer commas trimmed: "" becomes ",ufo", which becomes "ufo".
// Every key except "pet" wakes the sync loop.
void playCount(const std::string& key) {
  updateCfg([&](Config* c) {
    std::map<std::string, int64_t> m = *c->playPending;
    if (m[key] < 500) m[key]++;
    c->playPending = countMap(std::move(m));
    lastCountAt = toNanos(wallNow());
    // Wrapping both sides in commas keeps "bin" from matching inside a longer entry.
    if ((key == "ufo" || key == "bin" || key == "site") &&
        ("," + c->moments + ",").find("," + key + ",") == std::string::npos) {
      std::string mo = c->moments + "," + key;
      size_t a = mo.find_first_not_of(','), b = mo.find_last_not_of(',');
      c->moments = a == std::string::npos ? "" : mo.substr(a, b - a + 1);
    }
  });
  if (key != "pet") playTrigger.send();
}

// Adds unless the pending value has already reached 5000, so a single call can pass that mark:
// 4990 plus 100 stores 5090.
void playCountN(const std::string& key, int64_t n) {
  if (n <= 0) return;
  updateCfgIf([&](Config* c) {
    int64_t cur = pendingOf(*c, key);
    if (cur >= 5000) return false;
    std::map<std::string, int64_t> m = *c->playPending;
    m[key] = cur + n;
    c->playPending = countMap(std::move(m));
    return true;
  });
}

// Only raises: a value at or below the pending one leaves the map untouched.
void playCountMax(const std::string& key, int64_t value) {
  updateCfgIf([&](Config* c) {
    if (pendingOf(*c, key) >= value) return false;
    std::map<std::string, int64_t> m = *c->playPending;
    m[key] = value;
    c->playPending = countMap(std::move(m));
    return true;
  });
}

// =====================================================================================
// sync
// =====================================================================================

std::atomic<bool> hubForeground{false};

namespace {
std::mutex playSyncMu;
playTime syncAttemptAt{};
// Set while a playSync runs; playSync refuses to start a second one.
bool syncInFlight = false;
std::string syncStatus;

void setStatus(const std::string& text) {
  std::lock_guard lk(playSyncMu);
  syncStatus = text;
}

const char* const kIdentityLocked =
    "Spiel aus: Die Einstellungsdatei stammt von einem anderen PC oder Windows-Konto. Fortschritt wird "
    "gesammelt, bis sie hier wieder lesbar ist.";
std::atomic<bool> identityNoticeShown{false};

// While the stored identity cannot be opened nothing is synced: a sync would need a new identity,
// and that would give up the stored one and its progress. Says so once.
bool identityLockedNotice() {
  if (!playIdentityLocked(getCfg())) return false;
  setStatus(L(kIdentityLocked));
  if (!identityNoticeShown.exchange(true)) {
    logf("play: the stored game identity cannot be opened here; no sync until it can");
    {
      std::lock_guard lk(sessionState.mu);
      sessionState.toast(kIdentityLocked, colWarn, std::chrono::seconds(12));
    }
    sessionState.changed();
    reportStatus();
  }
  return true;
}
}  // namespace

std::string syncStatusText() {
  std::lock_guard lk(playSyncMu);
  return syncStatus;
}

void resetPlaySync() {
  std::lock_guard lk(playSyncMu);
  syncAttemptAt = {};
  syncInFlight = false;
  syncStatus.clear();
  lastCountAt = 0;
  identityNoticeShown = false;
}

void playSyncSoon() {
  std::lock_guard lk(playSyncMu);
  syncAttemptAt = {};
}

// Due when a batch is still unsent, a count came after the last attempt, the hub is in the
// foreground, or 900 s have passed; a zeroed attempt time from playSyncSoon satisfies the last
// test.
bool playSyncDue() {
  Config c = getCfg();
  if (c.playOutbox.present() && !c.playOutbox->counts.empty()) return true;
  playTime at;
  {
    std::lock_guard lk(playSyncMu);
    at = syncAttemptAt;
  }
  if (lastCountAt.load() > toNanos(at)) return true;
  if (hubForeground.load()) return true;
  return wallNow() - at >= 900s;
}

void playSync() {
  if (configUnreadable()) return;  // counted onto defaults: nothing of it is the user's
  {
    std::lock_guard lk(playSyncMu);
    auto now = wallNow();
    // At most one sync runs at a time, and attempts are at least 21 s apart. The stamp is set
    // before any work, so a failed attempt waits as well.
    if (syncInFlight || now - syncAttemptAt < 21s) return;
    syncInFlight = true;
    syncAttemptAt = now;
  }
  // Its destructor clears syncInFlight on every return path below.
  struct endFlight {
    ~endFlight() {
      std::lock_guard lk(playSyncMu);
      syncInFlight = false;
    }
  } endOnEveryWay;

  ensureAccount();
  if (identityLockedNotice()) return;
  uint64_t gen = playIdentityGen.load();

  // Building the batch and emptying the pending counts is one change of one record, saved in
  // one atomic write: a crash leaves either both old or both new, never a lost or doubled count.
  Config copy = updateCfg([](Config* c) {
    // An unacknowledged batch is sent again unchanged with its old seq; counts made since then
    // stay pending for a later batch.
    if (c->playOutbox.present()) return;
    c->playSeq++;
    playBatch b;
    b.seq = c->playSeq;
    b.counts = *c->playPending;
    b.day = localDay(wallNow());
    c->playOutbox = cow<playBatch>(std::move(b));
    c->playPending.reset();
  });

  const playBatch& ob = *copy.playOutbox;
  json f;
  f["seq"] = ob.seq;
  f["counts"] = json::object();
  for (auto& [k, v] : ob.counts) f["counts"][k] = v;
  f["day"] = ob.day;
  f["device"] = deviceID();
  std::vector<std::string> ach;
  for (auto& a : achTable)
    if (hasAch(a.id, copy)) ach.push_back(a.id);
  const playHooks& up = playCalls();
  // The achievement list is sent when its count differs from the last acknowledged one, or while
  // migration is still open.
  if (int64_t(ach.size()) != copy.playAchSent || !copy.playMigrated) f["ach"] = ach;
  bool migrating = !copy.playMigrated;
  // Migration sends the older unlocks and lucky coins; playMigrated is set only after an
  // acknowledged reply, so a failed attempt sends them again.
  if (migrating) {
    f["owned_local"] = up.ownedLocal(copy);
    if (copy.coins > 0) f["lucky"] = copy.coins;
  }
  // Needs are sent only while they are enabled and hunger is above zero.
  if (!copy.needsOff && copy.hunger > 0)
    f["needs"] = {{"hunger", copy.hunger}, {"energy", copy.energy}, {"fun", copy.fun}};
  // Head, neck, face and back go through the worn hook; the other slots are sent as stored.
  f["equipped"] = {{"species", copy.species},
                   {"fur", copy.fur},
                   {"head", up.worn("head", copy)},
                   {"neck", up.worn("neck", copy)},
                   {"face", up.worn("face", copy)},
                   {"back", up.worn("back", copy)},
                   {"trail", copy.trailItem},
                   {"aura", copy.auraItem},
                   {"emote", copy.emoteItem},
                   {"frame", copy.frameItem},
                   {"title", copy.titleItem}};

  playReply r = playPost("sync", f);

  // A 200 that is no JSON object (a captive portal's page, a cut reply) acknowledges nothing:
  // the batch stays and goes again.
  bool garbled = r.error == kTooBig || (r.error.empty() && r.status == 200 &&
                                        !parseJsonIn(r.body, "sync reply").is_object());
  if (r.error.empty() && r.status == 200 && !garbled) {
    auto [st, err] = parseStateResp(r.body);
    // The identity is checked twice: here, and inside the update together with the account, so a
    // reply for a replaced identity changes nothing.
    if (playIdentityGen.load() != gen) return;  // the reply belongs to a replaced identity
    bool stale = false;
    int64_t sentSeq = ob.seq;
    applyCfgBG([&](Config* c) {
      if (playIdentityGen.load() != gen || c->acct != copy.acct) {
        stale = true;
        return;
      }
      // Only the batch that was sent is cleared; one with another seq stays for the next attempt.
      if (c->playOutbox.present() && c->playOutbox->seq == sentSeq) c->playOutbox.reset();
      if (migrating) c->playMigrated = true;  // only what went out and was acknowledged is moved
      c->playAchSent = int64_t(ach.size());
    });
    if (stale) return;
    setStatus("");
    takeState(std::move(st));
    return;
  }

  {
    std::lock_guard lk(playSyncMu);
    if (garbled) {
      syncStatus = L("Ungültige Antwort vom Server");
    } else if (!r.error.empty()) {
      syncStatus = L("offline – wird später nachgeholt");
    } else if (r.status == 429 && r.body.find("\"create\"") != std::string::npos) {
      syncStatus = playErrText(r.body, L("Konto kann gerade nicht angelegt werden – Pemmi versucht es später wieder"));
      syncAttemptAt = wallNow() + 30min;
    } else if (r.status == 429) {
      syncStatus.clear();
      syncAttemptAt = wallNow();
    } else if (r.status == 503) {
      syncStatus = playErrText(r.body, L("Das Spiel ist gerade pausiert"));
    } else {
      syncStatus = L("Server antwortet gerade nicht") + std::string(" (") + itoa(r.status) + ")";
    }
  }
  reportStatus();
}

// Waits 12 s before the first catalogue fetch and sync.
void playLoopStart() {
  ensureAccount();
  loadCatalogCache();
  playWait(12s, nullptr);
  goSafe("catalog", fetchCatalog);
  playSync();
}

// When a count wakes the loop, it waits 25 s more to gather further counts before syncing; after a
// 120 s timeout it syncs only when one is due.
void playLoopTurn() {
  if (playWait(120s, &playTrigger)) {
    playWait(25s, nullptr);
    playSync();
  } else if (playSyncDue()) {
    playSync();
  }
}

void playSyncLoop() {
  playLoopStart();
  for (;;) playLoopTurn();
}

// Three independent tasks; each keeps to its own throttle.
void syncNow() {
  goSafe("playsync", playSync);
  goSafe("catalog", fetchCatalog);
  goSafe("teamgoal", playCalls().fetchTeamGoal);
}

namespace {
std::mutex opsMu;
std::set<std::string> opsRunning;  // op + " " + item or reward

// The op and item tag keeps the same buy or claim from running twice. The deleter of the shared
// pointer removes the tag when the last copy of the task is destroyed.
void buyOrClaim(const std::string& op, const std::string& what, json fields, std::string okText) {
  std::string tag = op + " " + what;
  {
    std::lock_guard lk(opsMu);
    if (!opsRunning.insert(tag).second) {
      reportOutcome({op, L("Läuft schon – einen Moment bitte."), playOutcome::busy, what});
      return;
    }
  }
  // Freed with the last copy of the task, also when the task never starts.
  std::shared_ptr<void> running(nullptr, [tag](void*) {
    std::lock_guard lk(opsMu);
    opsRunning.erase(tag);
  });
  goSafe("play-" + op, [op, what, running, fields = std::move(fields), okText = std::move(okText)] {
    playReply r = playPost(op, fields);
    if (!r.error.empty()) {
      reportOutcome({op, L("Keine Verbindung – bitte später nochmal."), playOutcome::failed, what});
      return;
    }
    auto [st, err] = parseStateResp(r.body);
    // Success needs status 200 and a decoded state; otherwise the service's error text is shown,
    // or a generic text with the status.
    if (r.status == 200 && st) {
      takeState(std::move(st));
      reportOutcome({op, okText, playOutcome::done, what});
      return;
    }
    std::string msg = err.empty() ? L("Das hat nicht geklappt") + std::string(" (") + itoa(r.status) + ")" : err;
    reportOutcome({op, msg, playOutcome::failed, what});
  });
}
}  // namespace

bool buyOrClaimRunning() {
  std::lock_guard lk(opsMu);
  return !opsRunning.empty();
}

bool claimRunning(const std::string& what) {
  std::lock_guard lk(opsMu);
  return opsRunning.count("claim " + what) > 0;
}

void buyItem(const std::string& id, const std::string& name) {
  buyOrClaim("buy", id, {{"item", id}}, L("Gekauft: ") + name + " ✓");
}

void claimReward(const std::string& what) { buyOrClaim("claim", what, {{"what", what}}, L("Abgeholt ✓")); }

// =====================================================================================
// the game catalogue
// =====================================================================================

namespace {
std::mutex catalogMu;
std::shared_ptr<const catalog> currentCatalog;
std::optional<playTime> catalogFetchAt;

catItem readItem(const json& e) {
  needObj(e);
  catItem it;
  it.id = rdStr(e, "id");
  it.slot = rdStr(e, "slot");
  it.name = rdStr(e, "name");
  it.desc = rdStr(e, "desc");
  it.rarity = rdStr(e, "rarity");
  it.season = rdStr(e, "season");
  it.set = rdStr(e, "set");
  it.anim = rdStr(e, "anim");
  it.hint = rdStr(e, "hint");
  it.isNew = rdBool(e, "isNew");
  it.secret = rdBool(e, "secret");
  if (const json* p = rdObj(e, "price")) it.price = rdInt(*p, "coins");
  rdStrings(e, "src");
  if (const json* u = rdObj(e, "unlock")) {
    for (const char* k : {"level", "streak", "minAch", "lucky"}) rdInt(*u, k);
    rdStr(*u, "ach");
    rdStr(*u, "season");
    rdBool(*u, "teamGoal");
  }
  if (const json* s = rdObj(e, "sale")) {
    rdInt(*s, "pct");
    rdInt(*s, "was");
  }
  if (const json* l = rdObj(e, "limited")) {
    rdStr(*l, "from");
    rdStr(*l, "until");
  }
  it.raw = e;
  return it;
}

// A null document gives an empty catalogue with the game off. Items are kept typed, while seasons
// and advent are only checked; raw keeps everything except the items.
catalog readCatalog(const json& j) {
  catalog c;
  if (j.is_null()) return c;
  if (!j.is_object()) throw badType{};
  c.game = rdBool(j, "game");
  rdList(j, "items", [&](const json& e) { c.items.push_back(readItem(e)); });
  rdList(j, "seasons", [](const json& s) {
    needObj(s);
    for (const char* k : {"id", "name", "from", "until"}) rdStr(s, k);
    rdList(s, "tiers", [](const json& t) {
      needObj(t);
      rdInt(t, "tier");
      rdInt(t, "xp");
      if (const json* f = rdObj(t, "free")) {
        rdInt(*f, "coins");
        rdStr(*f, "item");
      }
    });
  });
  if (const json* a = rdObj(j, "advent")) {
    rdStr(*a, "season");
    rdStr(*a, "from");
    rdList(*a, "days", [](const json& d) {
      needObj(d);
      rdInt(d, "day");
      if (const json* r = rdObj(d, "reward")) {
        rdInt(*r, "coins");
        rdStr(*r, "item");
      }
    });
  }
  c.raw = j;
  c.raw.erase("items");  // kept once, in the typed list
  return c;
}

// Larger than any catalogue the fetch accepts: not read.
std::string readWhole(const std::string& path) { return readWholeFile(path, nullptr, size_t(4) << 20).value_or(""); }

// Name + ".tmp", then moved over the old file: a crash never leaves half a catalogue.
bool writeAtomic(const std::string& path, const std::string& data) { return replaceFileOK(path, data); }
}  // namespace

// The cache file lives in the configuration directory.
std::string catalogPath() { return configDir() + "\\catalog.json"; }

// A parse failure or type mismatch returns false and keeps the current catalogue.
bool setCatalog(const std::string& bytes) {
  json j = parseJsonIn(bytes, "catalog");
  if (j.is_discarded()) return false;
  auto c = std::make_shared<catalog>();
  try {
    *c = readCatalog(j);
  } catch (const badType&) {
    return false;
  }
  // A catalogue without items is taken only when it states the game switch.
  if (c->items.empty() && bytes.find("\"game\"") == std::string::npos) return false;
  std::lock_guard lk(catalogMu);
  currentCatalog = std::move(c);
  return true;
}

void loadCatalogCache() {
  std::string text = readWhole(catalogPath());
  if (!text.empty()) setCatalog(text);
}

void fetchCatalog() {
  {
    std::lock_guard lk(catalogMu);
    auto now = wallNow();
    // Stamped before the request, so that a failed attempt also waits 600 s.
    if (catalogFetchAt && now - *catalogFetchAt < 600s) return;
    catalogFetchAt = now;
  }
  HttpRequest req;
  // Fetched in the configured language; this request is a GET with no identity and the default
  // redirect handling.
  req.url = playServiceBase() + "/api/play?op=catalog&lang=" + langOf(getCfg());
  req.headers = {{"User-Agent", "Pemmi/" + appVersion}};
  req.timeoutMs = 20000;
  // Capped at 2 MiB, within the 4 MiB that readWhole accepts from disk.
  req.maxBytes = 2u << 20;
  HttpResponse r = httpDo(req);
  if (!r.ok() || r.status != 200) return;
  if (!setCatalog(r.body)) return;
  // The directory may not exist yet; the result is ignored, and the write that follows decides.
  CreateDirectoryW(u16(configDir()).c_str(), nullptr);
  // Only bytes that setCatalog accepted reach the cache, so a bad reply never replaces a good
  // file.
  if (!writeAtomic(catalogPath(), r.body)) logf("catalog.json could not be written");
  reportStatus();
}

std::shared_ptr<const catalog> getCatalog() {
  std::lock_guard lk(catalogMu);
  return currentCatalog;
}

// A linear search that returns a copy of the item, so it outlives a catalogue replaced later.
std::optional<catItem> catItemByID(const std::string& id) {
  auto c = getCatalog();
  if (!c) return std::nullopt;
  for (auto& it : c->items)
    if (it.id == id) return it;
  return std::nullopt;
}

// Also clears the fetch stamp, so the next fetchCatalog runs at once.
void resetCatalog() {
  std::lock_guard lk(catalogMu);
  currentCatalog.reset();
  catalogFetchAt.reset();
}
