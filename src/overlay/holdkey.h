// Direct keys (allow, deny, panel on/off, mouse mode), hold keys and reminders of open requests.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Session;
struct Pending;

// The direct keys' state: the panel toggled off and the hold of a key (GUI thread only).
struct directKeyRecord {
  bool hiddenByToggle = false;  // the toggle key hid the panel
  std::string holdTarget;       // "menu", "mouse" or "" while no hold runs
  std::string holdKey;          // hotkey text of the held key
};
extern directKeyRecord directKeys;

// The reminders of open requests (GUI thread only).
struct reminderRecord {
  // "s<session>" -> first seen waiting
  std::map<std::string, std::chrono::system_clock::time_point> waitingSince;
  // "p<id>"/"s<session>" -> last reminder
  std::map<std::string, std::chrono::system_clock::time_point> last;
};
extern reminderRecord reminders;

void registerDirectKeys();
void onDirectKey(int id);
// The main key in "hold" mode: opens the menu and watches the key.
void startMenuHold();
// Whether the combination of a hotkey text is physically held down now.
bool hotkeyHeld(const std::string& text);
void onHoldTimer();

void remindOpenQuestions(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);

// Seams for tests: the key-state reader, and what a reminder does (sound, startle, speech,
// toast). The reminders run on the program clock (wallNow).
void setKeyStateReader(std::function<bool(int vk)> down);
void setRemindEffects(std::function<void(const std::string& toast, uint32_t color)> fn);
