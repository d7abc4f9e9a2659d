// Registration of the configurable hotkeys and the capture of a new key combination.
#pragma once
#include <cstdint>
#include <string>

#include "kit/panel.h"

struct painter;
struct Config;

// The capture card at y; returns its height.
int renderCaptureCard(const painter& p, int lm, int y, int w);

// Registers every configurable hotkey again from the configuration (emotes, direct keys, main key last).
void registerMainHotkey();
void registerEmotes();
// Releases ids 1, 150-152 and 160-163 (the menu keys belong to closeMenu).
void unregisterAllHotkeys();
// Stores a hotkey text under the configuration key of a target other than "main".
void setEmoteHotkey(const std::string& target, const std::string& text);
// Starts capturing a new key for that target; a capture already running only changes its target.
void startCaptureFor(const std::string& target);
void endCapture();
// One captured key (message wmCaptured): wParam virtual key, lParam modifier bits.
void onCaptured(uint32_t vk, uint32_t mods);

// The label of another capture target whose stored key is that combination; "" when none.
std::string hotkeyHolder(const Config& c, const std::string& target, uint32_t mods, uint32_t vk);

// The modifiers held at a captured key. The hook tracks each modifier's own events: under load the
// system's key state can still show a modifier up that the hook has already seen pressed (or down
// after its release). A modifier the hook has not seen, held since before the capture, comes from
// the system's key state.
struct heldMods {
  enum : uint8_t { unseen, seenDown, seenUp };
  uint8_t state[8] = {};  // left and right Shift, Ctrl, Alt, Win
  void see(uint32_t vk, bool pressed);
  uint32_t bits(bool (*systemDown)(int vk)) const;
};

// Seam for tests: installs (true) or removes the low-level keyboard hook.
void setCaptureHookSeam(bool (*install)(), void (*remove)());
