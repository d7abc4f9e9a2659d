/*
 * Registers the configurable hotkeys on msgHwnd and runs the capture of a new combination.
 * startCaptureFor installs a low-level keyboard hook and releases every own hotkey. The hook
 * swallows each non-modifier key press and posts it, with the modifier bits that heldMods works
 * out, to msgHwnd as wmCaptured, which reaches onCaptured. onCaptured either shows a rejection and
 * keeps capturing, or stores the key in the configuration and calls endCapture, which removes the
 * hook and registers all keys again from the configuration. hotkeyState and hookInstalled carry
 * the capture between these calls.
 */
#include "overlay/grabkey.h"

#include <windows.h>

#include "base/config.h"
#include "win/guard.h"
#include "base/hotkeys.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "bridge/state.h"
#include "overlay/holdkey.h"
#include "overlay/menu.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"

namespace {

// When setCaptureHookSeam sets hookInstall and hookRemove, they take the place of the real hook
// and captureHook stays unused.
HHOOK captureHook = nullptr;
bool (*hookInstall)() = nullptr;
void (*hookRemove)() = nullptr;

bool isModifierKey(DWORD vk) {
  // The generic Shift, Ctrl and Alt codes, left and right Win, and the left/right Shift, Ctrl and
  // Alt codes 0xA0 to 0xA5.
  return vk == 0x10 || vk == 0x11 || vk == 0x12 || vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

bool down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

heldMods captureMods;

// No guard of its own: it only tracks key events and posts one message.
LRESULT CALLBACK captureProc(int code, WPARAM wp, LPARAM lp) {
  // Negative codes must go on untouched; key releases and modifier events also pass to the next
  // hook.
  if (code >= 0) {
    DWORD vk = reinterpret_cast<KBDLLHOOKSTRUCT*>(lp)->vkCode;
    bool pressed = wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN;
    if (isModifierKey(vk)) {
      captureMods.see(vk, pressed);
    } else if (pressed) {
      // The modifier bits are taken at the press, and returning 1 keeps the captured key from
      // reaching any other window.
      PostMessageW(msgHwnd, wmCaptured, vk, captureMods.bits(down));
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

bool installHook() {
  // Cleared at every install, so modifier events from an earlier capture do not count.
  captureMods = heldMods{};
  if (hookInstall) return hookInstall();
  captureHook = SetWindowsHookExW(WH_KEYBOARD_LL, captureProc, GetModuleHandleW(nullptr), 0);
  return captureHook != nullptr;
}

void removeHook() {
  if (hookRemove) {
    hookRemove();
    return;
  }
  if (captureHook) UnhookWindowsHookEx(captureHook);
  captureHook = nullptr;
}
bool hookInstalled = false;

void regKey(int id, const std::string& text) {
  if (!msgHwnd) return;
  // Unregistering first lets a new text replace the old one under the same id; an empty or
  // unparsable text leaves the id free.
  UnregisterHotKey(msgHwnd, id);
  parsedHotkey k = parseHotkey(text);
  if (k.ok) RegisterHotKey(msgHwnd, id, k.mods | MOD_NOREPEAT, k.vk);  // a taken key is silently missing
}

// "main" is absent: its text lives in c.hotkey, which callers handle themselves; an unknown target
// gives nullptr.
std::string* keyOf(Config& c, const std::string& target) {
  if (target == "wave") return &c.emoteWave;
  if (target == "dance") return &c.emoteDance;
  if (target == "heart") return &c.emoteHeart;
  if (target == "allow") return &c.allowKey;
  if (target == "deny") return &c.denyKey;
  if (target == "toggle") return &c.toggleKey;
  if (target == "mouse") return &c.mouseKey;
  return nullptr;
}

bool aloneAllowed(uint32_t vk) {
  // Keys allowed without a modifier: Pause, Insert, the numeric keypad codes 0x60 to 0x6F, F1 to
  // F24 and Scroll Lock.
  return vk == 0x13 || vk == 0x2D || (vk >= 0x60 && vk <= 0x6F) || (vk >= 0x70 && vk <= 0x87) || vk == 0x91;
}

const char* targetLabel(const std::string& t) {
  static const struct {
    const char* target;
    const char* label;
  } labels[] = {{"wave", "Winken"},   {"dance", "Tanzen"},   {"heart", "Herz"},          {"allow", "Erlauben"},
                {"deny", "Ablehnen"}, {"toggle", "Overlay ein/aus"}, {"mouse", "Maus-Modus"}, {"main", "Menü öffnen"}};
  for (auto& l : labels)
    if (t == l.target) return l.label;
  return "";
}

// hotkeyHolder walks this list and reports the first target whose stored key matches.
const char* const captureTargets[] = {"main", "allow", "deny", "toggle", "mouse", "wave", "dance", "heart"};

}  // namespace

namespace {
// Left and right key of each modifier, in the order of heldMods::state.
const struct {
  uint32_t vk[2];
  uint32_t bit;
} modKeys[] = {{{0xA0, 0xA1}, hkShift}, {{0xA2, 0xA3}, hkCtrl}, {{0xA4, 0xA5}, hkAlt}, {{0x5B, 0x5C}, hkWin}};
}  // namespace

void heldMods::see(uint32_t vk, bool pressed) {
  // The generic codes count as the left key.
  if (vk == 0x10) vk = 0xA0;
  if (vk == 0x11) vk = 0xA2;
  if (vk == 0x12) vk = 0xA4;
  // Index m × 2 + side: right Ctrl (0xA3) is modifier 1, side 1, so state[3].
  for (size_t m = 0; m < 4; m++)
    for (size_t side = 0; side < 2; side++)
      if (modKeys[m].vk[side] == vk) state[m * 2 + side] = pressed ? seenDown : seenUp;
}

uint32_t heldMods::bits(bool (*systemDown)(int vk)) const {
  uint32_t mods = 0;
  for (size_t m = 0; m < 4; m++)
    for (size_t side = 0; side < 2; side++) {
      uint8_t s = state[m * 2 + side];
      // The hook's last event wins over the system state, which is asked only for a key the hook
      // never saw: Ctrl held since before the capture started reads unseen, and systemDown then
      // supplies hkCtrl.
      if (s == seenDown || (s == unseen && systemDown && systemDown(int(modKeys[m].vk[side])))) mods |= modKeys[m].bit;
    }
  return mods;
}

std::string hotkeyHolder(const Config& c, const std::string& target, uint32_t mods, uint32_t vk) {
  for (const char* t : captureTargets) {
    // The target's own key is skipped, so pressing its present combination again is not rejected.
    if (target == t) continue;
    // keyOf only returns a pointer here; nothing is written through it.
    const std::string* key = std::string(t) == "main" ? &c.hotkey : keyOf(const_cast<Config&>(c), t);
    parsedHotkey k = parseHotkey(*key);
    if (k.ok && k.mods == mods && k.vk == vk) return targetLabel(t);
  }
  return "";
}

void setCaptureHookSeam(bool (*install)(), void (*remove)()) {
  hookInstall = install;
  hookRemove = remove;
}

void registerEmotes() {
  Config c = getCfg();
  regKey(hotkeyWave, c.emoteWave);
  regKey(hotkeyDance, c.emoteDance);
  regKey(hotkeyHeart, c.emoteHeart);
}

void registerMainHotkey() {
  registerEmotes();
  registerDirectKeys();
  Config c = getCfg();
  parsedHotkey k = parseHotkey(c.hotkey);
  if (msgHwnd) UnregisterHotKey(msgHwnd, hotkeyMain);
  // An unparsable main key counts as taken; otherwise it is taken only when registration fails,
  // and without msgHwnd it is not taken.
  if (!k.ok) {
    hotkeyState.taken = true;
    return;
  }
  hotkeyState.taken = msgHwnd && !RegisterHotKey(msgHwnd, hotkeyMain, k.mods | MOD_NOREPEAT, k.vk);
}

void unregisterAllHotkeys() {
  if (!msgHwnd) return;
  // hotkeyCapture is missing here because onCaptured registers it and releases it again at once.
  for (int id : {hotkeyMain, hotkeyWave, hotkeyDance, hotkeyHeart, hotkeyAllow, hotkeyDeny, hotkeyToggle, hotkeyMouse})
    UnregisterHotKey(msgHwnd, id);
}

void setEmoteHotkey(const std::string& target, const std::string& text) {
  updateCfg([&](Config* c) {
    if (std::string* k = keyOf(*c, target)) *k = text;
  });
}

void startCaptureFor(const std::string& target) {
  closeMenu();
  hotkeyState.target = target;
  hotkeyState.msg.clear();
  // A capture already running keeps its hook; only the target and the message change.
  if (!hookInstalled) {
    if (!installHook()) {
      // Without the hook no key (not even Esc) could end the capture: keep the old keys.
      logf("Tastenaufnahme nicht möglich: Tastatur-Hook fehlt (Fehler %lu)", GetLastError());
      // Capturing is cleared and the old keys stay registered, since unregisterAllHotkeys has not
      // run yet.
      hotkeyState.capturing = false;
      refresh();
      return;
    }
    hookInstalled = true;
  }
  hotkeyState.capturing = true;
  // With its own keys released, the trial registration in onCaptured fails only for a combination
  // that another program holds.
  unregisterAllHotkeys();
  refresh();
}

void endCapture() {
  // The hook goes first; registerMainHotkey then reads the configuration, which already holds any
  // new key.
  if (hookInstalled) removeHook();
  hookInstalled = false;
  hotkeyState.capturing = false;
  registerMainHotkey();
  if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
  refresh();
}

void onCaptured(uint32_t vk, uint32_t mods) {
  if (!hotkeyState.capturing) return;
  // Esc alone cancels and keeps the old key.
  if (vk == 0x1B && mods == 0) {
    endCapture();
    return;
  }
  // Backspace or Delete alone clears an emote or direct key; the main key cannot be cleared, so
  // for it these fall to the rule below.
  if ((vk == 0x08 || vk == 0x2E) && mods == 0 && hotkeyState.target != "main") {
    setEmoteHotkey(hotkeyState.target, "");
    endCapture();
    return;
  }
  // A lone letter is rejected with a message and the capture goes on; F8 alone passes.
  if (mods == 0 && !aloneAllowed(vk)) {
    hotkeyState.msg = vkName(vk) +
                 " allein würde normales Tippen blockieren. Bitte mit Strg/Alt/Umschalt/Win kombinieren (oder "
                 "F-Taste). Esc = abbrechen";
    refresh();
    return;
  }
  std::string text = hotkeyString(mods, vk);
  // Every own hotkey is released during the capture, so Windows would accept a combination that
  // another function holds; after the capture one of the two would silently stay dead.
  std::string holder = hotkeyHolder(getCfg(), hotkeyState.target, mods, vk);
  if (!holder.empty()) {
    hotkeyState.msg = text + " ist schon für „" + holder + "“ vergeben. Andere Kombination drücken. Esc = abbrechen";
    refresh();
    return;
  }
  // The trial registration under hotkeyCapture is dropped right after success; the real one
  // follows in endCapture.
  if (msgHwnd && !RegisterHotKey(msgHwnd, hotkeyCapture, mods | MOD_NOREPEAT, vk)) {
    hotkeyState.msg = text + " ist schon von einem anderen Programm belegt. Andere Kombination drücken. Esc = abbrechen";
    refresh();
    return;
  }
  if (msgHwnd) UnregisterHotKey(msgHwnd, hotkeyCapture);
  if (hotkeyState.target == "main") {
    updateCfg([&](Config* c) { c->hotkey = text; });
  } else {
    setEmoteHotkey(hotkeyState.target, text);
  }
  endCapture();
  {
    // The toast goes in under sessionState.mu; changed() is called only after the lock is
    // released.
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.toast(std::string("Neuer Hotkey: ") + text, colOk, std::chrono::seconds(6));
  }
  sessionState.changed();
  refresh();
}

int renderCaptureCard(const painter& p, int lm, int y, int w) {
  int x0 = lm + sc(12), wi = w - sc(24);
  int y0 = y + sc(10);
  std::string title, hint;
  if (hotkeyState.target == "main") {
    title = "Neuen Hotkey drücken …";
    hint = "Z. B. Strg+Umschalt+Leertaste, Alt+Q oder F8.  Esc = abbrechen";
  } else {
    title = std::string(L("Taste für")) + " „" + targetLabel(hotkeyState.target) + "“ " + L("drücken …");
    hint = L("Z. B. Strg+Umschalt+1.  Entf = Taste entfernen · Esc = abbrechen");
  }
  auto content = [&](const painter& q) {
    int th = q.text(title, fontBold, colWarn, x0, y0, wi);
    int y1 = y0 + th + sc(3);
    // While a rejection message is set, it stands in place of the hint.
    int hh = q.text(hotkeyState.msg.empty() ? hint : hotkeyState.msg, fontSmall, colText, x0, y1, wi, true, 3);
    return y1 + hh + sc(10) - y;
  };
  // Measuring pass: draw off and sig cleared, so it only yields the height for the box drawn
  // before the visible pass.
  painter m = p;
  m.draw = false;
  m.sig = nullptr;
  int height = content(m);
  if (p.draw) drawCardBox(p.dc, lm, y, lm + w, y + height, sc(14), colWarn);
  content(p);
  return height;
}
