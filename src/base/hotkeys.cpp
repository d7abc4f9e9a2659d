/*
 * Converts between hotkey texts and modifier bits plus virtual-key codes. parseHotkey trims the
 * text, splits it on '+' and upper-cases each piece. It takes modifier words anywhere, but the key
 * only as the last piece, which keyCode resolves from letters, digits, F-keys, numpad digits, hex
 * codes or keyNames. vkName goes the other way through the same ranges and then keyDisplayNames;
 * hotkeyString prefixes the set modifiers.
 */
#include "base/hotkeys.h"

#include <cstdio>
#include <vector>

// German layout codes for the punctuation keys ("Ü" is VK_OEM_1, "<" is VK_OEM_102).
const std::map<std::string, uint32_t> keyNames = {
    {"SPACE", 32},     {"ENTER", 13},     {"TAB", 9},       {"ESC", 27},        {"BACKSPACE", 8},
    {"INSERT", 45},    {"INS", 45},       {"DELETE", 46},   {"DEL", 46},        {"ENTF", 46},
    {"EINFG", 45},     {"HOME", 36},      {"POS1", 36},     {"END", 35},        {"ENDE", 35},
    {"PAGEUP", 33},    {"PGUP", 33},      {"PAGEDOWN", 34}, {"PGDN", 34},       {"PAUSE", 19},
    {"SCROLLLOCK", 145}, {"ROLLEN", 145}, {"UP", 38},       {"DOWN", 40},       {"LEFT", 37},
    {"RIGHT", 39},     {"NUMPAD*", 106},  {"NUMPAD+", 107}, {"NUMPAD-", 109},   {"NUMPAD/", 111},
    {"NUMPAD.", 110},  {"^", 220},        {"ß", 219},       {"´", 221},         {"Ü", 186},
    {"+", 187},        {",", 188},        {"-", 189},       {".", 190},         {"#", 191},
    {"Ö", 192},        {"Ä", 222},        {"<", 226},
};

// What vkName prints; where two names share a code, the English one comes first.
static const char* const keyDisplayNames[] = {
    "Space",   "Enter",   "Tab",     "Esc",     "Backspace", "Insert",  "Delete", "Home", "End",
    "PageUp",  "PageDown", "Pause",  "ScrollLock", "Up",     "Down",    "Left",   "Right",
    "Numpad*", "Numpad+", "Numpad-", "Numpad/", "Numpad.",   "^",       "ß",      "´",    "Ü",
    "+",       ",",       "-",       ".",       "#",         "Ö",       "Ä",      "<",
};

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII and the Latin-1 letters (ä ö ü ...) upper-cased; every key name lives in that range.
std::string upper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = (unsigned char)s[i];
    if (c >= 'a' && c <= 'z') {
      out += char(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      unsigned char d = (unsigned char)s[i + 1];
      // U+00E0..U+00FE except U+00F7 (division sign) map to U+00C0..U+00DE
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) d = (unsigned char)(d - 0x20);
      out += char(c);
      out += char(d);
      i++;
    } else {
      out += char(c);
    }
  }
  return out;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

uint32_t keyCode(const std::string& k) {
  if (k.size() == 1 && ((k[0] >= 'A' && k[0] <= 'Z') || (k[0] >= '0' && k[0] <= '9'))) return (uint8_t)k[0];
  if (k.size() > 1 && k[0] == 'F') {
    std::string_view n = std::string_view(k).substr(1);
    if (!allDigits(n)) return 0;
    while (n.size() > 1 && n[0] == '0') n.remove_prefix(1);
    if (n.size() > 2) return 0;
    int v = std::stoi(std::string(n));
    return v >= 1 && v <= 24 ? uint32_t(111 + v) : 0;
  }
  if (k.size() == 7 && k.compare(0, 6, "NUMPAD") == 0 && k[6] >= '0' && k[6] <= '9') return 96 + uint32_t(k[6] - '0');
  // The "0x" prefix arrives upper-cased as "0X". The value is rejected once it passes 0xFF, and
  // "0x00" gives 0, which parseHotkey treats as no key.
  if (k.size() > 2 && k[0] == '0' && k[1] == 'X') {
    uint32_t v = 0;
    for (size_t i = 2; i < k.size(); i++) {
      char c = k[i];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return 0;
      v = v * 16 + uint32_t(d);
      if (v > 0xFF) return 0;
    }
    return v;
  }
  auto it = keyNames.find(k);
  return it == keyNames.end() ? 0 : it->second;
}

}  // namespace

parsedHotkey parseHotkey(std::string_view text) {
  parsedHotkey r;
  text = trim(text);
  if (text.empty()) return r;

  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t p = text.find('+', start);
    // Every '+' ends a piece, so "Ctrl++" gives "Ctrl", "" and "".
    pieces.push_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  std::vector<std::string> parts;
  for (size_t i = 0; i < pieces.size(); i++) {
    // Empty pieces are dropped, except a last one with something before it. For "Ctrl++" that last
    // piece adds "+", so the key is the plus key (187). A text of just "+" leaves no parts and
    // fails.
    if (pieces[i].empty()) {
      // a trailing "+" names the plus key itself, or with "Numpad" before it the keypad's plus
      if (i == pieces.size() - 1 && !parts.empty()) {
        if (parts.back() == "NUMPAD") {
          parts.back() = "NUMPAD+";
        } else {
          parts.push_back("+");
        }
      }
      continue;
    }
    parts.push_back(upper(trim(pieces[i])));
  }

  uint32_t vk = 0;
  for (size_t i = 0; i < parts.size(); i++) {
    const std::string& p = parts[i];
    if (p == "ALT") {
      r.mods |= hkAlt;
    } else if (p == "CTRL" || p == "STRG" || p == "CONTROL") {
      r.mods |= hkCtrl;
    } else if (p == "SHIFT" || p == "UMSCHALT") {
      r.mods |= hkShift;
    } else if (p == "WIN" || p == "WINDOWS") {
      r.mods |= hkWin;
    } else {
      // A key name before the last piece makes the whole text invalid; repeated modifiers just OR
      // their bits together.
      if (i != parts.size() - 1) return parsedHotkey{};
      vk = keyCode(p);
    }
  }
  // Only modifiers, or an unknown key name, also fails; every failure returns a fresh all-zero
  // result with ok false.
  if (vk == 0) return parsedHotkey{};
  r.vk = vk;
  r.ok = true;
  return r;
}

std::string vkName(uint32_t vk) {
  if ((vk >= 65 && vk <= 90) || (vk >= 48 && vk <= 57)) return std::string(1, char(vk));
  if (vk >= 112 && vk <= 135) return "F" + std::to_string(vk - 111);
  if (vk >= 96 && vk <= 105) return "Numpad" + std::to_string(vk - 96);
  // Each display name is upper-cased to find its code, so "Delete" finds 46 through "DELETE"; a
  // code no name matches, e.g. 3, prints as "0x03".
  for (const char* n : keyDisplayNames) {
    auto it = keyNames.find(upper(n));
    if (it != keyNames.end() && it->second == vk) return n;
  }
  char buf[16];
  snprintf(buf, sizeof buf, "0x%02X", vk);
  return buf;
}

std::string hotkeyString(uint32_t mods, uint32_t vk) {
  std::string s;
  // Modifiers print in the order Ctrl, Alt, Shift, Win whatever order the text had, e.g. mods 6
  // with vk 32 gives "Ctrl+Shift+Space".
  if (mods & hkCtrl) s += "Ctrl+";
  if (mods & hkAlt) s += "Alt+";
  if (mods & hkShift) s += "Shift+";
  if (mods & hkWin) s += "Win+";
  return s + vkName(vk);
}
