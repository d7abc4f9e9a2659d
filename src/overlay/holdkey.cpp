/*
 * Registers the configured direct keys on the message window and handles their presses. The toggle
 * key flips the panel's hidden flag. Allow and deny answer the first open request, or else a
 * parcel prompt. The mouse key in hold mode, and the menu hold, start a 40 ms timer that closes
 * the opened menu or leaves mouse mode once the key is let go. Reminders of waiting requests and
 * sessions live in two maps keyed "p<id>" or "s<session>". Tests can swap in their own key reader
 * and reminder effects.
 */
#include "overlay/holdkey.h"

#include <windows.h>

#include <set>

#include "base/config.h"
#include "base/hotkeys.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "overlay/menu.h"
#include "overlay/panelmouse.h"
#include "overlay/shield.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "team/courier.h"
#include "team/teamwin.h"
#include "web/update.h"

using std::chrono::system_clock;

directKeyRecord directKeys;
reminderRecord reminders;

namespace {

// When set, this replaces GetAsyncKeyState, so tests can script which keys are down.
std::function<bool(int)> keyDown;
std::function<void(const std::string&, uint32_t)> remindFx;

system_clock::time_point nowT() { return wallNow(); }
// Bit 0x8000 of GetAsyncKeyState is set while the key is physically down at this moment.
bool isDown(int vk) { return keyDown ? keyDown(vk) : (GetAsyncKeyState(vk) & 0x8000) != 0; }

// Unregisters first, so a changed or emptied setting leaves no old binding. A text that does not
// parse leaves the id unregistered. MOD_NOREPEAT keeps a held key from sending repeated presses.
void regDirect(int id, const std::string& text) {
  if (!msgHwnd) return;
  UnregisterHotKey(msgHwnd, id);
  parsedHotkey k = parseHotkey(text);
  if (k.ok) RegisterHotKey(msgHwnd, id, k.mods | MOD_NOREPEAT, k.vk);
}

void startHoldTimer() {
  // SetTimer with an id that is already running replaces that timer, so a second hold restarts the
  // 40 ms tick instead of adding one.
  if (msgHwnd) SetTimer(msgHwnd, holdTimer, 40, nullptr);
}
void stopHoldTimer() {
  if (msgHwnd) KillTimer(msgHwnd, holdTimer);
}

// The default reminder effects, used when no test hook is set. The startle plays only when startle
// animation is on and power save is off.
void realRemind(const std::string& toast, uint32_t color) {
  Config c = getCfg();
  playSoundOpt("remind", false);
  if (c.animStartle && !c.powerSave) startle();
  say(L("Ich warte immer noch auf dich!"), std::chrono::milliseconds(4000));
  updToast(toast, color);
}

}  // namespace

void setKeyStateReader(std::function<bool(int)> down) { keyDown = std::move(down); }
void setRemindEffects(std::function<void(const std::string&, uint32_t)> fn) { remindFx = std::move(fn); }

void registerDirectKeys() {
  Config c = getCfg();
  regDirect(hotkeyAllow, c.allowKey);
  regDirect(hotkeyDeny, c.denyKey);
  regDirect(hotkeyToggle, c.toggleKey);
  regDirect(hotkeyMouse, c.mouseKey);
}

void onDirectKey(int id) {
  if (id == hotkeyToggle) {
    directKeys.hiddenByToggle = !directKeys.hiddenByToggle;
    refresh();
    return;
  }
  if (id == hotkeyMouse) {
    Config c = getCfg();
    // Any key mode other than "hold" toggles mouse mode once per press. In hold mode the panel
    // becomes interactive and the timer watches the key until it is released.
    if (c.keyMode != "hold") {
      toggleMouseMode();
      return;
    }
    if (!panelState.mouseMode) enterInteractive();
    directKeys.holdTarget = "mouse";
    directKeys.holdKey = c.mouseKey;
    startHoldTimer();
    return;
  }
  // Ids other than the four direct keys are ignored.
  if (id != hotkeyAllow && id != hotkeyDeny) return;
  Snapshot snap = sessionState.snapshot();
  // A null first request falls through to the parcel prompt below, just as an empty list does.
  if (!snap.pending.empty() && snap.pending.front()) {
    auto p = snap.pending.front();
    if (p->Tool == "AskUserQuestion") {
      say(L("Das ist eine Frage – bitte im Menü antworten."), std::chrono::milliseconds(3000));
      openMenu();
      return;
    }
    // A request that appeared only a moment ago is not answered: the user cannot have seen it.
    if (wallNow() - p->Created < answerDelay) return;
    if (id == hotkeyAllow)
      sessionState.Allow(p, false);
    else
      sessionState.Deny(p);
    return;
  }
  // With no request open, allow and deny go to the parcel prompt. When neither prompt reports that
  // it acted, the mascot says there is nothing to answer.
  bool parcel = id == hotkeyAllow ? acceptPrompt() : declinePrompt();
  if (!parcel) {
    say(L("Gerade gibt es nichts zu beantworten."), std::chrono::milliseconds(2500));
    kickAnim();
  }
}

void startMenuHold() {
  if (!menuState.open) openMenu();
  directKeys.holdTarget = "menu";
  directKeys.holdKey = getCfg().hotkey;
  startHoldTimer();
}

// Checks the main key and each modifier the text asks for, and either Windows key counts. Extra
// modifiers held down are not checked, so Ctrl+Shift+X still counts as holding Ctrl+X.
bool hotkeyHeld(const std::string& text) {
  parsedHotkey k = parseHotkey(text);
  if (!k.ok) return false;
  if (!isDown((int)k.vk)) return false;
  if ((k.mods & hkCtrl) && !isDown(VK_CONTROL)) return false;
  if ((k.mods & hkShift) && !isDown(VK_SHIFT)) return false;
  if ((k.mods & hkAlt) && !isDown(VK_MENU)) return false;
  if ((k.mods & hkWin) && !isDown(VK_LWIN) && !isDown(VK_RWIN)) return false;
  return true;
}

// A tick with no hold target only stops the timer. While the key is still held, or any drag of the
// mascot, panel, cookie, ball or visitor runs, the hold continues.
void onHoldTimer() {
  if (directKeys.holdTarget.empty()) {
    stopHoldTimer();
    return;
  }
  if (hotkeyHeld(directKeys.holdKey) || mascot.dragArmed || mascot.activity == mascotActivity::grabbed ||
      panelState.dragging || cookieState.dragging || mascot.ball == ballPhase::held || visitState.mode == "held")
    return;
  std::string target = directKeys.holdTarget;
  directKeys.holdTarget.clear();
  stopHoldTimer();
  if (target == "menu") {
    if (menuState.open) closeMenu();
  } else if (target == "mouse") {
    if (panelState.mouseMode) exitInteractive();
  }
}

void remindOpenQuestions(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests) {
  Config c = getCfg();
  // A reminder interval below one minute turns reminders off.
  if (c.remindMinutes < 1) return;
  auto r = std::chrono::minutes(c.remindMinutes);
  // The repeat interval falls back to the first interval when it is zero or negative.
  auto rr = c.remindRepeatMinutes > 0 ? std::chrono::minutes(c.remindRepeatMinutes) : r;
  system_clock::time_point now = nowT();

  struct item {
    std::string key, project;
    system_clock::time_point since;
  };
  std::vector<item> items;
  std::set<std::string> withRequest;
  for (const auto& p : requests) {
    if (!p) continue;
    // Requests are keyed "p" plus their id and counted from their creation time. Their sessions
    // are noted so they do not get a second reminder below.
    items.push_back({"p" + std::to_string(p->ID), p->Project, p->Created});
    withRequest.insert(p->SessionID);
  }
  std::set<std::string> waitingKeys;
  for (const auto& s : sessions) {
    // Sessions waiting for permission or input without a request of their own count from the first
    // call that saw them waiting, which is recorded in waitingSince.
    if ((s.Status != stPermission && s.Status != stInput) || withRequest.count(s.ID)) continue;
    std::string key = "s" + s.ID;
    waitingKeys.insert(key);
    auto it = reminders.waitingSince.find(key);
    if (it == reminders.waitingSince.end()) it = reminders.waitingSince.emplace(key, now).first;
    items.push_back({key, s.Project, it->second});
  }
  // Entries for sessions no longer waiting are dropped, so a session that waits again starts a
  // fresh count.
  for (auto it = reminders.waitingSince.begin(); it != reminders.waitingSince.end();)
    it = waitingKeys.count(it->first) ? std::next(it) : reminders.waitingSince.erase(it);

  for (const auto& i : items) {
    auto last = reminders.last.find(i.key);
    // With the first interval at 5 and the repeat at 10, a wait from 10:00 is first reminded at
    // 10:05. That stores last = 10:05, so the next reminder comes at 10:15.
    bool due = last == reminders.last.end() ? now >= i.since + r : now >= last->second + rr;
    if (!due) continue;
    reminders.last[i.key] = now;
    long long mins = std::chrono::duration_cast<std::chrono::minutes>(now - i.since).count();
    std::string toast = i.project + ": " + L("Claude wartet seit") + " " + std::to_string(mins) + " " +
                        L("Minuten auf deine Antwort.");
    // The first blink entry is the default, and the last entry whose key matches the configured
    // colour wins.
    uint32_t color = blinkTable.front().color;
    for (const auto& b : blinkTable)
      if (c.blinkColor == b.key) color = b.color;
    if (remindFx)
      remindFx(toast, color);
    else
      realRemind(toast, color);
    // At most one reminder is given per call. Other due items keep their old time in last and come
    // up on a later call.
    break;
  }
  std::set<std::string> keys;
  for (const auto& i : items) keys.insert(i.key);
  // Times for items that are no longer waiting are removed, so one that comes back is reminded
  // after the full first interval again.
  for (auto it = reminders.last.begin(); it != reminders.last.end();)
    it = keys.count(it->first) ? std::next(it) : reminders.last.erase(it);
}
