/*
 * Checks the hotkey text parser against the formatter. parseHotkey turns text into modifier bits,
 * a key code and an ok flag; hotkeyString and vkName turn codes back into text. The tables show
 * Alt, Ctrl, Shift and Win as bits 1, 2, 4 and 8. German key names, hex codes and F-key numbers
 * are read as well as English ones. The last two tests tie both directions together, so a name
 * added on one side must also work on the other.
 */
#include "base/hotkeys.h"

#include <gtest/gtest.h>

// Modifiers must come before exactly one key, so "Space+Ctrl" and "A+B" fail. A trailing "+" is
// the plus key (187), whether written "Ctrl+" or "Ctrl++". Hex codes count only from 0x01 to 0xFF,
// and F-keys only from 1 to 24, with a leading zero allowed.
TEST(Hotkeys, ParseTable) {
  static const struct {
    const char* text;
    bool ok;
    uint32_t mods, vk;
  } cases[] = {
      {"ctrl+shift+space", true, 6, 32},
      {"Strg+Umschalt+Space", true, 6, 32},
      {"Ctrl + Shift + Space", true, 6, 32},
      {"  Ctrl+Shift+Space  ", true, 6, 32},
      {"Ctrl+Shift+Entf", true, 6, 46},
      {"Control+Alt+Win+Windows+Del", true, 11, 46},
      {"Ctrl+", true, 2, 187},
      {"Ctrl++", true, 2, 187},
      {"+", false, 0, 0},
      {"", false, 0, 0},
      {"   ", false, 0, 0},
      {"Ctrl+Shift", false, 0, 0},
      {"Ctrl+Foo", false, 0, 0},
      {"Ctrl+F25", false, 0, 0},
      {"Ctrl+F0", false, 0, 0},
      {"Ctrl+0xZZ", false, 0, 0},
      {"Ctrl+0x", false, 0, 0},
      {"Ctrl+0x1B", true, 2, 27},
      {"Ctrl+0x00", false, 0, 0},
      {"Alt+0x100", false, 0, 0},
      {"Alt+0xff", true, 1, 255},
      {"F01", true, 0, 112},
      {"F24", true, 0, 135},
      {"F8", true, 0, 119},
      {"Space+Ctrl", false, 0, 0},
      {"Ctrl+ +A", false, 0, 0},
      {"A+B", false, 0, 0},
      {"Ctrl+F", true, 2, 70},
      {"Win+Numpad5", true, 8, 101},
      {"Ctrl+Numpad*", true, 2, 106},
      {"Numpad10", false, 0, 0},
      {"Ctrl+7", true, 2, 55},
      {"Ctrl+ü", true, 2, 186},
      {"Ctrl+Ö", true, 2, 192},
      {"Ctrl+ä", true, 2, 222},
      {"Ctrl+ß", true, 2, 219},
      {"Ctrl+<", true, 2, 226},
      {"Ctrl+#", true, 2, 191},
      {"alt+pos1", true, 1, 36},
      {"Shift+Rollen", true, 4, 145},
      {"Ctrl+Einfg", true, 2, 45},
      {"Ctrl+PgDn", true, 2, 34},
      {"Ctrl+Numpad+", true, 2, 107},  // as the capture writes it
      {"Numpad+", true, 0, 107},
      {"Ctrl+Numpad", false, 0, 0},
  };
  for (const auto& c : cases) {
    auto [mods, vk, ok] = parseHotkey(c.text);
    EXPECT_EQ(ok, c.ok) << c.text;
    // Failing rows hold zeros that are never compared; only accepted texts have their mods and vk
    // checked.
    if (c.ok) {
      EXPECT_EQ(mods, c.mods) << c.text;
      EXPECT_EQ(vk, c.vk) << c.text;
    }
  }
}

// Output uses English names and a fixed order of Ctrl, Alt, Shift, Win. A code without a name
// prints as two-digit uppercase hex, for example 7 gives "0x07".
TEST(Hotkeys, NamesAndTexts) {
  static const struct {
    uint32_t mods, vk;
    const char* text;
  } cases[] = {
      {6, 32, "Ctrl+Shift+Space"},
      {6, 46, "Ctrl+Shift+Delete"},
      {15, 65, "Ctrl+Alt+Shift+Win+A"},
      {0, 145, "ScrollLock"},
      {0, 255, "0xFF"},
      {0, 7, "0x07"},
      {0, 220, "^"},
      {0, 45, "Insert"},
      {0, 36, "Home"},
      {0, 34, "PageDown"},
      {0, 186, "Ü"},
      {0, 112, "F1"},
      {0, 135, "F24"},
      {8, 101, "Win+Numpad5"},
      {2, 106, "Ctrl+Numpad*"},
      {1, 48, "Alt+0"},
  };
  for (const auto& c : cases) EXPECT_EQ(hotkeyString(c.mods, c.vk), c.text);
}

// Whatever the capture writes must read back as the same keys.
TEST(Hotkeys, WrittenTextsReadBack) {
  // Starts at 1 because the parser rejects "0x00", so code 0 could never read back.
  for (uint32_t vk = 1; vk < 256; vk++) {
    std::string s = hotkeyString(hkCtrl | hkShift, vk);
    auto [mods, got, ok] = parseHotkey(s);
    ASSERT_TRUE(ok) << s;
    EXPECT_EQ(mods, hkCtrl | hkShift) << s;
    EXPECT_EQ(got, vk) << s;
  }
}

TEST(Hotkeys, EveryDisplayNameIsAKeyName) {
  for (const auto& [name, vk] : keyNames) {
    // The Ctrl+ prefix is needed because the plus key's name is "+", and a lone "+" fails to
    // parse.
    std::string shown = "Ctrl+" + vkName(vk);  // a lone "+" is no hotkey text
    auto [mods, got, ok] = parseHotkey(shown);
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(got, vk) << name << " shown as " << shown;
  }
  // Pins the table size, so adding or dropping a name shows up here.
  EXPECT_EQ(keyNames.size(), 43u);
}
