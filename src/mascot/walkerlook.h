// What the walker window shows at a time: the pose, face, carried things and effects, decided
// from the mascot's record and the frame's inputs before anything is drawn. No Windows headers and
// no clock of its own, so every case is a row of a table; walker.cpp fills the inputs and paints.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/clock.h"
#include "mascot/pose.h"
#include "mascot/state.h"

// What the emotion bubble depends on, read once from the configuration and the sessions.
struct emotionFacts {
  bool feelings = true;      // the emotions are on
  bool timed = false;        // a timed emotion still shows: shown
  std::string shown;
  std::string pendingSign;   // "idea", "question" or "alert" for the held requests; "" for none
  bool failed = false;       // a session ended in an error
  bool tired = false;
  bool recentDone = false;   // a session finished within the last 15 s
};
// The emotion bubble over a figure in that mood, or "".
std::string emotionFor(const emotionFacts& f, int mood);

// The frame's inputs besides the record. The layers are what the stateful animations (the idle
// moves, the reactions, the grab's swing) made of this frame: walker.cpp runs them only where they
// show, so they keep their timing.
struct walkerIn {
  steadyTime now{};
  bool petMode = false;
  bool trick = false;             // a trick plays (drawn by the tricks)
  bool siteRomp = false;          // romping on a web page
  bool important = false;         // the "done" sign is shown while out
  bool angry = false;             // the walk was kept from home and sulks
  steadyTime throwRestUntil{};    // dizzy after landing until then
  steadyTime hopAt{}, happyUntil{};
  bool napping = false;
  int64_t tick = 0;               // the panel's animation tick
  int mood = poseRest;            // the sessions' mood
  petFX idleLayer;                // idle moves, reactions, emote and spin over a fresh figure (free pet)
  struct grabLayer {
    int pose = poseWalk;
    int frame = 0;
    petFX fx;
  } grab;                         // the swing while held
  bool offline = false;           // the nightcap and its z's
  bool tired = false;
  std::string tool;               // what the mascot holds for the sessions (at home)
  emotionFacts feelings;
  int unit = 3;                   // the walker's pixel unit
  // The music's dance over the decided pose (mood 3, bounce); none leaves the pose alone.
  void (*dance)(petFX& fx, int& pose, int tick) = nullptr;
};

// The free pet is at rest at its place (pet mode and nothing else going on).
bool walkerIdle(const mascotRecord& m, bool petMode);

struct walkerLook {
  enum class kind : uint8_t {
    empty,   // nothing but the colour key (the mascot is in the panel)
    trick,   // the trick's own frame
    figure,  // the dressed figure below
  } what = kind::empty;
  int pose = poseWalk;
  int frame = 0;
  petFX fx;
  bool walking = false, faceLeft = false;  // for the outfit's trails
  std::string tool;                        // the held tool ("" while out)
  bool tired = false;
  bool nightcap = false;                   // offline: the nightcap and z's on the figure
  bool napZzz = false;                     // the napping free pet's z's
  bool ball = false;                       // carries the toy ball home
  struct bubble {
    std::string name;  // "" for none
    int tick = 0;
    bool operator==(const bubble&) const = default;
  };
  bubble outing;                           // what the walk or the romp feels
  bubble mood;                             // the free pet's mood, drawn over it
  // Dizzy after a throw: three stars circling over the head, in screen pixels from the body
  // origin; none when not dizzy.
  bool dizzy = false;
  std::array<pxPoint, 3> stars{};
};

// What the frame shows at all: the trick, the figure, or nothing (the mascot is in the panel).
walkerLook::kind walkerShows(const mascotRecord& m, bool petMode, bool trick);

walkerLook walkerLookAt(const mascotRecord& m, const walkerIn& in);
