// Hotkey texts such as "Ctrl+Shift+Space" <-> RegisterHotKey modifier bits and virtual-key codes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Modifier bits as RegisterHotKey takes them.
inline constexpr uint32_t hkAlt = 1, hkCtrl = 2, hkShift = 4, hkWin = 8;

struct parsedHotkey {
  uint32_t mods = 0;
  uint32_t vk = 0;
  bool ok = false;
};

// Upper-case key name (English or German) -> virtual-key code.
extern const std::map<std::string, uint32_t> keyNames;

// Reads English and German names in any letter case: auto [mods, vk, ok] = parseHotkey(text);
parsedHotkey parseHotkey(std::string_view text);
// "Ctrl", "Alt", "Shift", "Win" (those set, in this order) and vkName(vk), joined by "+".
std::string hotkeyString(uint32_t mods, uint32_t vk);
// Display name of a key: "A", "F5", "Numpad3", "Space", ..., or "0x%02X".
std::string vkName(uint32_t vk);
