/*
 * Turns keys, pokes, petting, drags, running time and the calendar into secret claims and sends
 * them to the game service one at a time. File-scope watchers hold the detectors' state; the
 * secret* entry points feed them, and every find goes through claimSecret. claimSecret drops a
 * claim already stored in the config, sent within the last 600 s or already queued. sendNextClaim
 * keeps at most one claim in flight and starts the next from that claim's reply. hubTickSecondly
 * installs or removes the hook and retries the queue on each call, and every 5 s it adds music,
 * nap and alone time and checks the New Year window.
 */
#include "game/secrets.h"

#include <deque>
#include <map>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "kit/windows.h"
#include "game/adventure.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "game/secretrules.h"
#include "media/music.h"
#include "mascot/feelings.h"
#include "kit/panel.h"
#include "pet/interact.h"
#include "pet/lucky.h"
#include "pet/needs.h"
#include "pet/petbubble.h"

using nlohmann::json;
using namespace std::chrono_literals;
using steadyClock = std::chrono::steady_clock;

namespace {
HHOOK secretHook = nullptr;
keyWatch keys;
pokeWatch pokes;
dragWatch drag;
// Monitor rectangles used for corner detection. They are fetched again only when the list is empty
// or older than 2 s, so a drag does not query the monitors on every move.
std::vector<monRect> dragMons;
steadyStamp dragMonsAt;
// Maps a claim key to the moment it was sent. claimSecret ignores that key for 600 s afterwards,
// whether the send succeeded or failed.
std::map<std::string, steadyClock::time_point> recentClaims;
steadyStamp emoteCountedAt;
const steadyClock::time_point startedAt = steadyNow();
double musicSeconds = 0, napSeconds = 0;
steadyStamp lastStep;

struct claim {
  std::string key, kind;
  json fields;
};
// Claims wait here in arrival order. claimSending stays true while one funOp reply is awaited, so
// two claims are never in flight at once.
std::deque<claim> claimQueue;
bool claimSending = false;

// Windows calls it in the thread that installed it (the GUI thread): it only posts the key on.
LRESULT CALLBACK secHookProc(int code, WPARAM wp, LPARAM lp) {
  // Only the virtual-key code is posted on. The key itself always goes on through CallNextHookEx,
  // so typing in other windows is not held back.
  guard("secHookProc", false, [&] {
    if (code >= 0 && (wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN))
      postEvent(msgSecretKey, LPARAM(reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp)->vkCode));
  });
  return CallNextHookEx(nullptr, code, wp, lp);
}

void claimFound(const std::vector<secretFind>& finds) {
  for (auto& f : finds) claimSecret(f.kind, f.fields);
}

void claimed(const std::string& key, const std::string& body) {
  updateCfg([&](Config* c) { c->secretClaims = secretClaimsWith(c->secretClaims, key); });
  std::string id;
  // Parsed without exceptions: a malformed body gives a discarded value and no item id, and the
  // celebration still runs with an empty name.
  json j = json::parse(body, nullptr, false);
  if (j.is_object() && j.contains("unlocked") && j["unlocked"].is_array() && !j["unlocked"].empty() &&
      j["unlocked"][0].is_string())
    id = j["unlocked"][0].get<std::string>();
  std::string name = id.empty() ? "" : itemDisplayName(id);
  confetti();
  setEmotion("sparkle", 3s);
  mascot.hopAt = steadyNow();
  playSoundOpt("achievement", false);
  say(L("Psst … ein Geheimnis gelüftet! 🔮"), 4s);
  windowCalls().celebrate(std::string("🔮 ") + L("Geheimnis gelüftet!"), name, id, true);
  kickAnim();
}

// Sends the first waiting claim when none is on its way.
void sendNextClaim() {
  // The loop repeats only to skip queued claims that were stored in the meantime. Once a claim is
  // sent, claimSending stops the loop, and the reply callbacks call back in for the next one.
  while (!claimSending && !claimQueue.empty() && !funIsBusy("secret-claim")) {
    claim c = std::move(claimQueue.front());
    claimQueue.pop_front();
    if (secretClaimed(getCfg().secretClaims, c.key)) continue;
    recentClaims[c.key] = steadyNow();  // stamped only now that it is sent
    json f = c.fields.is_object() ? c.fields : json::object();
    f.erase("time");  // only part of the key
    f["kind"] = c.kind;
    f["at"] = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
    f["tzo"] = tzOffsetMin();
    claimSending = true;
    std::string key = c.key;
    funOp(
        "secret-claim", f,
        [key](const std::string& body) {
          claimSending = false;
          claimed(key, body);
          sendNextClaim();
        },
        [](int, const std::string&) {  // silent: the deed can be repeated later
          // The key is not stored on failure, so the same deed can be claimed again once its 600 s
          // entry in recentClaims has passed.
          claimSending = false;
          sendNextClaim();
        });
  }
}

void secretCountersTick(double dt) {
  if (!gameOn(getCfg())) return;
  // The remainder carries over: 58 s plus a 5 s step makes 63, so one minute is counted and 3 s
  // are kept.
  if (musicDancing() && (musicSeconds += dt) >= 60) {
    musicSeconds -= 60;
    playCountN("musicMinutes", 1);
  }
  if (napping() && (napSeconds += dt) >= 60) {
    napSeconds -= 60;
    playCountN("napMinutes", 1);
  }
  auto since = mascot.lastPetted ? std::max(*mascot.lastPetted, startedAt) : startedAt;
  int64_t m = std::chrono::duration_cast<std::chrono::minutes>(steadyNow() - since).count();
  if (m > 0) playCountMax("aloneMinutes", m);
}

std::tm localNow() {
  time_t t = std::chrono::system_clock::to_time_t(wallNow());
  std::tm lt{};
  localtime_s(&lt, &t);
  return lt;
}
}  // namespace

// ---------------------------------------------------------------- claims

void claimSecret(const std::string& kind, const json& fields) {
  Config c = getCfg();
  if (!gameOn(c)) return;
  std::string key = secretKeyOf(kind, fields);
  if (secretClaimed(c.secretClaims, key)) return;
  auto it = recentClaims.find(key);
  // The checks run in this order: stored claims, a send within the last 600 s, then a duplicate
  // already waiting in the queue.
  if (it != recentClaims.end() && steadyNow() - it->second < 600s) return;
  for (auto& q : claimQueue)
    if (q.key == key) return;
  claimQueue.push_back({key, kind, fields});
  sendNextClaim();
}

size_t secretClaimsQueued() { return claimQueue.size() + (claimSending ? 1 : 0); }

void resetSecrets() {
  keys = {};
  pokes = {};
  drag = {};
  dragMons.clear();
  recentClaims.clear();
  claimQueue.clear();
  claimSending = false;
  musicSeconds = napSeconds = 0;
  lastStep.reset();
}

// ---------------------------------------------------------------- the detectors

void secretKey(int vk) { claimFound(keys.key(vk)); }

void secretPoke() {
  if (auto f = pokes.poke(steadyNow())) claimSecret(f->kind, f->fields);
}

void secretPet() {
  std::string at = petAtTime(localNow());
  // The time is part of the key, so "03:33" and "00:00" are separate secrets. sendNextClaim strips
  // the time from the fields it sends.
  if (!at.empty()) claimSecret("petAt", {{"time", at}});
  if (fullMoonAt(wallNow())) claimSecret("fullMoonPet");
}

void emoteShownByPet() {
  auto now = steadyNow();
  // The 3 s stamp is set only when a worn emote is counted, so an unworn emote does not start the
  // pause.
  if (emoteCountedAt && now - *emoteCountedAt < 3s) return;
  if (!wornDB("emote", getCfg())) return;
  playCountN("emotesShown", 1);
  emoteCountedAt = now;
}

void secretSpinTrack(int x, int y) {
  auto now = steadyNow();
  if (dragMons.empty() || longerAgo(dragMonsAt, now, 2s)) {
    dragMons = worldMonitors();
    dragMonsAt = now;
  }
  auto st = drag.track(x, y, now, dragMons, dpiScale, getCfg().secretSpins);
  if (st.storeSpins) {
    int64_t n = st.storeSpins;
    updateCfg([n](Config* c) { c->secretSpins = std::max(c->secretSpins, n); });
  }
  claimFound(st.finds);
  if (st.dizzy) {
    static const char* lines[] = {"Mir ist schwiiindelig!", "Huiii – alles dreht sich!", "Noch eine Runde?!"};
    say(lines[randBelow(3)], 2s);
  }
  if (st.shake) {
    playCountN("shakePemmi", 1);
    static const char* lines[] = {"Hiilfeee!", "Nicht schüttelnnn!", "Mir wird ganz anders!"};
    // Every shake is counted, but only about one in three gets a spoken line.
    if (randBelow(3) == 0) say(lines[randBelow(3)], 1500ms);
  }
}

// ---------------------------------------------------------------- the hook and the tick

bool secretHookInstalled() { return secretHook != nullptr; }

void removeSecretHook() {
  if (!secretHook) return;
  UnhookWindowsHookEx(secretHook);
  secretHook = nullptr;
  keys.typed.clear();
}

void secretKeyHook() {
  bool hubFront = settingsHwnd && windowCalls().section() == "world" && GetForegroundWindow() == settingsHwnd;
  bool want = (menuState.open || hubFront) && gameOn(getCfg());
  if (want && !secretHook) {
    secretHook = SetWindowsHookExW(WH_KEYBOARD_LL, secHookProc, GetModuleHandleW(nullptr), 0);
    // On failure secretHook stays null, so the next call tries again for as long as the hook is
    // still wanted.
    if (!secretHook) logf("secret key hook: SetWindowsHookEx failed (%lu)", GetLastError());
  } else if (!want && secretHook) {
    removeSecretHook();
  }
}

void hubTickSecondly() {
  hubForeground = settingsHwnd && windowCalls().section() == "world" && GetForegroundWindow() == settingsHwnd;
  secretKeyHook();
  sendNextClaim();
  auto now = steadyNow();
  if (lastStep && now - *lastStep < 5s) return;
  // The first step counts as 5 s. Later gaps are capped at 10 s, so after a 40 s stall the
  // counters get only 10 s.
  double dt = !lastStep ? 5.0 : std::min(10.0, std::chrono::duration<double>(now - *lastStep).count());
  lastStep = now;
  secretCountersTick(dt);
  if (newYearWindow(localNow()) && idleFor() <= 120s) claimSecret("midnightNewYear");
  luckySchedule();
}
