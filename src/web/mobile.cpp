/*
 * Keeps a phone view of the program current through the web service. mobileLoop runs mobilePass
 * about every 2 s, or sooner when mobileWake is signalled. When the feature is switched on,
 * mobilePass starts mobilePair in a task of its own if no code is stored; otherwise it builds the
 * status record and pushes it when mobilePushDue agrees. The pairing flag, the last error and the
 * time of the last push live in one mobileShared under mobileMu, and the changes the window should
 * show are posted as msgMobileState. The code lives in the configuration under cfgMu; a push
 * answered with 404 or 410 clears it, so a later pass pairs again.
 */
#include "web/mobile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "base/version.h"
#include "win/device.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/mood.h"
#include "kit/theme.h"
#include "web/webclient.h"

using namespace std::chrono_literals;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {
std::mutex mobileMu;
mobileShared shared;  // guarded by mobileMu

constexpr size_t sessionsMax = 20;

void postState() { postEvent(msgMobileState, 0); }

void endPairing() {
  {
    std::lock_guard lk(mobileMu);
    shared.pairing = false;
  }
  postState();
}

// The code goes to the configuration under cfgMu and is saved after the lock is released.
void storeCode(const std::string& code) {
  Config copy;
  {
    std::lock_guard lk(cfgMu);
    cfg.mobileCode = code;
    copy = cfg;
  }
  saveConfig(copy);
}

}  // namespace

void startMobilePair(bool renew) {
  goSafe("mobile-pair", [renew] { mobilePair(renew); });
}

// ---- the status record

const char* mobileStatusWord(int status) {
  switch (status) {
    case stWorking:
    case stTool: return "arbeitet";
    case stPermission: return "wartet";
    case stInput: return "fragt";
    case stDone: return "fertig";
    case stError: return "Fehler";
    default: return "bereit";
  }
}

json mobileLimit(const limit& l, bool known, Time now) {
  // The limit is null when usage is unknown or the limit is absent, and 0 once a non-zero reset
  // time has passed.
  if (!known || !l.Present) return nullptr;
  if (l.Resets != Time{} && l.Resets < now) return 0;
  double v = std::clamp(l.Util, 0.0, 100.0);
  // std::clamp passes NaN through, because every comparison with NaN is false, so it is caught
  // here after the clamp.
  if (std::isnan(v)) v = 0;
  return int64_t(std::floor(v + 0.5));
}

ordered_json mobileRecord(const Config& c, const std::vector<Session>& sessions, size_t openRequests,
                          const limit& five, const limit& week, bool known, Time now) {
  ordered_json list = ordered_json::array();
  std::string mood = "sleep";
  ordered_json limits = ordered_json::object();
  limits["five"] = nullptr;
  limits["week"] = nullptr;
  if (!c.claudeOff) {
    for (const Session& s : sessions) {
      // Ended sessions are skipped before the cap, so they never take one of the 20 places.
      if (s.Status == stEnded) continue;
      if (list.size() >= sessionsMax) break;
      ordered_json one = ordered_json::object();
      one["project"] = cutUtf8(sessionName(c, s), 60);
      one["status"] = mobileStatusWord(s.Status);
      one["label"] = cutUtf8(oneLine(s.Label, 120), 120);
      list.push_back(std::move(one));
    }
    static const char* const moods[] = {"sleep", "work", "alert", "happy"};
    mood = moods[currentMoodAt(sessions, openRequests, now)];
    limits["five"] = mobileLimit(five, known, now);
    limits["week"] = mobileLimit(week, known, now);
  }
  // Sorted outer keys: equal content always gives equal text.
  ordered_json r = ordered_json::object();
  r["limits"] = std::move(limits);
  r["mood"] = mood;
  r["name"] = c.mascotName.empty() ? std::string("Pemmi") : c.mascotName;
  r["pet"] = c.petMode;
  r["sessions"] = std::move(list);
  return r;
}

ordered_json mobileStatus(const Config& c) {
  Snapshot snap = sessionState.snapshot();
  // One snapshot is taken, so the session list and the count of open requests belong together.
  auto [five, week, known] = getUsage();
  return mobileRecord(c, snap.sessions, snap.pending.size(), five, week, known, wallNow());
}

// ---- the loop's rules

bool mobilePushDue(const mobileMemo& m, const std::string& code, const std::string& text, steadyTime now) {
  if (!m.at || code != m.code) return true;
  if (now - *m.at >= 30s) return true;
  // A changed record goes out 3 s after the last attempt, an unchanged one after 30 s: a change 2
  // s after a push waits one more second.
  return text != m.text && now - *m.at >= 3s;
}

bool mobilePairDue(bool pairing, const steadyStamp& lastOwn, steadyTime now) {
  // Pairing is due only when no pairing is running and this loop's own last start was 30 s ago or
  // more.
  return !pairing && longerAgo(lastOwn, now, 30s);
}

std::string mobileLink(const std::string& code) {
  std::string q;
  for (char ch : code) q += ch == ' ' ? std::string("+") : urlEscape(std::string_view(&ch, 1));
  return webServiceBase() + "/m?code=" + q;
}

// ---- shared state

mobileShared mobileState() {
  std::lock_guard lk(mobileMu);
  return shared;
}

void setMobileErr(const std::string& text) {
  bool changed;
  {
    std::lock_guard lk(mobileMu);
    changed = shared.err != text;
    shared.err = text;
  }
  // The state is posted only when the text changes, so the same error repeated each pass does not
  // repaint the window each time.
  if (changed) postState();
}

void resetMobileState() {
  std::lock_guard lk(mobileMu);
  shared = mobileShared{};
}

// ---- requests

HttpResponse mobileCall(const std::string& op, const ordered_json& body) {
  HttpRequest req = webRequest("POST", "/api/mobile?op=" + op, 10000);
  req.headers.push_back({"Content-Type", "application/json"});
  req.body = body.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  return httpDo(req);
}

void mobilePair(bool renew) {
  {
    std::lock_guard lk(mobileMu);
    // Only one pairing runs at a time: a second call returns without making a request.
    if (shared.pairing) return;
    shared.pairing = true;
  }
  struct ender {
    ~ender() { endPairing(); }  // every way out, a throw too
  } end;
  postState();
  ordered_json body = {{"device", deviceID()}};
  if (renew) body["new"] = true;
  HttpResponse res = mobileCall("pair", body);
  if (!res.ok()) {
    setMobileErr(L("Keine Verbindung zur Pemmi-Webseite."));
    return;
  }
  // The reply is read with a 1 MiB cap, and a code is taken only together with status 200.
  json reply = parseJsonIn(res.body, "mobile pair", 1u << 20);
  std::string code = trimSpace(jsonText(reply, "code"));
  std::string err = jsonText(reply, "error");
  if (res.status == 200 && !code.empty()) {
    // A code is a short token: a huge one is a fault of the service, never a thing to keep.
    storeCode(cutUtf8(code, 200));
    setMobileErr("");
    mobileWake.send();
    return;
  }
  // The service's text is shown as it wrote it, on one line and bounded.
  std::string why = !err.empty() ? ": " + oneLine(cutUtf8(err, 1024), 200)
                                 : " (HTTP " + std::to_string(res.status) + ")";
  setMobileErr(L("Kopplung fehlgeschlagen") + why);
}

std::pair<bool, std::string> mobilePush(const ordered_json& record) {
  ordered_json body = ordered_json::object();
  body["device"] = deviceID();
  body["status"] = record;
  HttpResponse res = mobileCall("push", body);
  if (!res.ok()) return {true, "no reply"};
  // 404 and 410 tell the caller to drop the code. A missing reply or any other status keeps the
  // code and gives a text for the error line.
  if (res.status == 404 || res.status == 410) return {false, ""};
  if (res.status < 300) return {true, ""};
  return {true, "HTTP " + std::to_string(res.status)};
}

void mobilePass(mobileMemo& memo, steadyStamp& lastOwnPair) {
  Config c = getCfg();
  if (!c.mobileOn) {
    memo = mobileMemo{};  // the next switch-on pushes on its first pass
    return;
  }
  steadyTime now = steadyNow();
  if (c.mobileCode.empty()) {
    // Without a code, the loop starts a pairing itself at most once every 30 s, and stamps the
    // time before the task starts.
    if (!mobilePairDue(mobileState().pairing, lastOwnPair, now)) return;
    lastOwnPair = now;
    startMobilePair(false);
    return;
  }
  std::string text = mobileStatus(c).dump();
  if (!mobilePushDue(memo, c.mobileCode, text, now)) return;
  // The memo is stamped before the push, so a failed push is retried after 30 s if the record has
  // not changed.
  memo.code = c.mobileCode;
  memo.at = now;
  auto [keep, err] = mobilePush(ordered_json::parse(text));
  memo.text = text;
  if (!keep) {
    // Only the code the push went out with is dropped: a pairing may have replaced it meanwhile.
    Config copy;
    bool dropped = false;
    {
      std::lock_guard lk(cfgMu);
      if (cfg.mobileCode == memo.code) {
        cfg.mobileCode.clear();
        dropped = true;
      }
      copy = cfg;
    }
    if (dropped) saveConfig(copy);
    // The state is posted even when the error line was already empty, so the window sees that the
    // code was cleared.
    setMobileErr("");
    postState();
    return;
  }
  if (!err.empty()) {
    setMobileErr(L("Senden fehlgeschlagen – versuche es gleich wieder."));
    return;
  }
  bool first;
  {
    std::lock_guard lk(mobileMu);
    first = !shared.lastPush;
    shared.lastPush = wallNow();
  }
  setMobileErr("");
  if (first) postState();
}

void mobileLoop() {
  wakeSignal startDelay;  // nothing sends to it: a plain 5 s wait
  startDelay.wait(5s);
  mobileMemo memo;
  steadyStamp lastOwnPair;
  steadyTime tick = steadyNow() + 2s;
  for (;;) {
    steadyTime now = steadyNow();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tick - now);
    // When wait reports true, tick stays where it is, so the extra pass does not shift the 2 s
    // grid. Otherwise, or once tick has passed, tick moves 2 s on but never behind now, so a slow
    // pass causes no catch-up passes.
    if (left.count() <= 0 || !mobileWake.wait(left)) tick = std::max(tick + 2s, now);
    mobilePass(memo, lastOwnPair);
  }
}
