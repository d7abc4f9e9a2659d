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
#include "win/clipboard.h"
#include "win/device.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "overlay/theme.h"
#include "settings/settings.h"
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

std::string hostOf(const std::string& base) {
  size_t s = base.find("://");
  std::string h = s == std::string::npos ? base : base.substr(s + 3);
  return h.substr(0, h.find('/'));
}

void startPair(bool renew) {
  goSafe("mobile-pair", [renew] { mobilePair(renew); });
}
}  // namespace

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
  if (!known || !l.Present) return nullptr;
  if (l.Resets != Time{} && l.Resets < now) return 0;
  double v = std::clamp(l.Util, 0.0, 100.0);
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
  auto [five, week, known] = getUsage();
  return mobileRecord(c, snap.sessions, snap.pending.size(), five, week, known, wallNow());
}

// ---- the loop's rules

bool mobilePushDue(const mobileMemo& m, const std::string& code, const std::string& text, steadyTime now) {
  if (!m.at || code != m.code) return true;
  if (now - *m.at >= 30s) return true;
  return text != m.text && now - *m.at >= 3s;
}

bool mobilePairDue(bool pairing, const steadyStamp& lastOwn, steadyTime now) {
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
    if (!mobilePairDue(mobileState().pairing, lastOwnPair, now)) return;
    lastOwnPair = now;
    startPair(false);
    return;
  }
  std::string text = mobileStatus(c).dump();
  if (!mobilePushDue(memo, c.mobileCode, text, now)) return;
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
    if (left.count() <= 0 || !mobileWake.wait(left)) tick = std::max(tick + 2s, now);
    mobilePass(memo, lastOwnPair);
  }
}

void setMobileOn(bool on) {
  applyCfg([on](Config& k) { k.mobileOn = on; });
  if (on) {
    if (cfgValue(&Config::mobileCode).empty()) startPair(false);
    mobileWake.send();
  } else {
    setMobileErr("");
  }
}

// ---- the card

void secMobile(pagePainter& p) {
  Config c = getCfg();
  p.card("📱", L("Pemmi aufs Handy"),
         L("Sieh auf dem Handy, was Claude gerade macht: Pemmis Stimmung, deine Sessions (Projektname, Status, kurze "
           "Beschreibung) und deine Limits in Prozent. Es werden keine Dateiinhalte und keine Eingaben übertragen."));
  toggle(p, p.row(L("Status aufs Handy schicken"), L("Alle 30 Sekunden und gleich nach Änderungen, solange es an ist."),
                  sc(60)),
         c.mobileOn, [](bool on) { setMobileOn(on); });
  if (!c.mobileOn) return;
  mobileShared st = mobileState();
  std::string code = c.mobileCode;
  if (code.empty()) {
    if (st.pairing || st.err.empty()) {
      p.info(L("Code wird erzeugt …"), setMuted);
      return;
    }
    p.callout("⚠", st.err, colErr);
    button(p, p.row(L("Nochmal versuchen"), "", sc(200)), L("Code erzeugen"), btnPrimary, [] { startPair(false); });
    return;
  }

  std::string base = webServiceBase();
  RECT r = p.rowX(L("Dein Code"),
                  L("Öffne ") + hostOf(base) + L("/m auf dem Handy und gib den Code ein."), sc(240), sc(60), sc(56));
  roundRect(p.hdc, r.left, r.top, r.right, r.bottom, sc(12), setInset, colAccent, sc(2));
  stext(p.hdc, code, setFontCode ? setFontCode : setFontTitle, setText, r.left, r.top, r.right, r.bottom, tmCentredCut);
  p.hit(r, [code](int, int) {
    setClipboard(code);
    settingsFlash(L("Code kopiert: ") + code, setGreen);
  });

  std::string link = mobileLink(code);
  std::string shown = link.substr(link.find("://") == std::string::npos ? 0 : link.find("://") + 3);
  RECT lr = p.row(L("Link zum Handy"), shown, sc(330));
  int h = (lr.right - lr.left - sc(6)) / 2;
  button(p, RECT{lr.left, lr.top, lr.left + h, lr.bottom}, L("Auf dem Handy öffnen"), btnPrimary,
         [link] { openURL(link); });
  button(p, RECT{lr.left + h + sc(6), lr.top, lr.right, lr.bottom}, L("Link kopieren"), btnNormal, [link] {
    setClipboard(link);
    settingsFlash(L("Link kopiert – z. B. per Nachricht ans Handy schicken."), setGreen);
  });

  button(p,
         p.row(L("Neuen Code erzeugen"),
               L("Der alte Code gilt dann nicht mehr – das Handy muss den neuen eingeben."), sc(200)),
         st.pairing ? L("Erzeuge …") : L("Neuer Code"), btnNormal, [] {
           if (messageBox(L("Neuen Code erzeugen? Das Handy muss danach den neuen Code eingeben."), "Pemmi",
                          MB_YESNO | MB_ICONWARNING) == IDYES)
             startPair(true);
         });

  if (!st.err.empty()) {
    p.callout("⚠", st.err, colWarn);
  } else if (st.lastPush) {
    std::tm t = localTm(*st.lastPush);
    char hms[16];
    snprintf(hms, sizeof hms, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    p.info(L("Verbunden – zuletzt gesendet um") + std::string(" ") + hms, setMuted);
  } else {
    p.info(L("Wird gleich zum ersten Mal gesendet …"), setMuted);
  }
}
