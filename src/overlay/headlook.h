// What the panel's header shows of the mascot: the mood, the seat of the mascot column and what
// the figure wears and feels, decided from plain values before anything is drawn. No Windows
// headers and no globals, so every case is a row of a table; view.cpp fills the inputs and paints.
#pragma once
#include <cstdint>
#include <string>

#include "mascot/walkerlook.h"
#include "bridge/mood.h"

struct headIn {
  int sessionMood = moodIdle;  // what the sessions and the open requests say
  bool offline = false;        // sleep mode
  bool menuOpen = false;
  bool capturing = false;    // a new hotkey is being typed
  bool petMode = false;      // the mascot lives on the desktop, not in the panel
  std::string mascotPos;     // the setting: "left", "right" or "off"
  bool mascotFree = true;    // at home, not out walking, flying or visiting
  std::string hat;           // the worn head item, "" for none
  bool trick = false;        // a trick plays
  emotionFacts feelings;     // what the emotion bubble depends on
  std::string tool;          // what the sessions hand the mascot to hold
  bool outfitMoves = false;  // a worn frame or outfit animates on its own
};

struct headLook {
  int mood = moodIdle;
  enum class seat : uint8_t { left, right, off } where = seat::left;
  bool away = false;          // the mascot is out: its column shows footprints
  bool home = false;          // the figure stands in its column
  bool trick = false;         // the trick's frame instead of the dressed figure
  std::string hat;            // at home; none while offline
  std::string emotion, tool;  // on the dressed figure
  bool nightcap = false;      // offline: the nightcap and its z's on the figure
  bool dozing = false;        // idle and bare: the drifting z's beside it
  bool still = false;         // nothing on the figure moves with the tick
  bool operator==(const headLook&) const = default;
};

headLook headLookAt(const headIn& in);
