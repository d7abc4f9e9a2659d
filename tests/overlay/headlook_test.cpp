// What the panel's header shows of the mascot, decided from plain values: one table of moods,
// seats, emotions and what wins over what. Pure: no window is opened.
#include "overlay/headlook.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failures: the whole answer in one line.
void PrintTo(const headLook& l, std::ostream* os) {
  // Seat names are picked by int(l.where), so this list has to follow the order of
  // headLook::seat's values.
  const char* seats[] = {"left", "right", "off"};
  *os << "{mood " << l.mood << ", " << seats[int(l.where)] << (l.away ? ", away" : "") << (l.home ? ", home" : "")
      << (l.trick ? ", trick" : "") << ", hat '" << l.hat << "', emotion '" << l.emotion << "', tool '" << l.tool << "'"
      << (l.nightcap ? ", nightcap" : "") << (l.dozing ? ", dozing" : "") << (l.still ? ", still" : "") << "}";
}

namespace {

using seat = headLook::seat;

// The wanted looks use designated initializers, so every field a case does not name must keep its
// default: a case also asserts no emotion, no hat, no dozing and so on unless it lists them.
TEST(HeadLook, Situations) {
  const struct {
    const char* what;
    std::function<void(headIn&)> set;
    headLook want;
  } cases[] = {
      // Moods.
      {"idle and bare on the left: it dozes and nothing moves",
       [](headIn&) {},
       {.home = true, .dozing = true, .still = true}},
      {"working sessions move the figure",
       [](headIn& in) { in.sessionMood = moodWorking; },
       {.mood = moodWorking, .home = true}},
      {"offline the working mascot rests under its nightcap, the hat put away",
       [](headIn& in) {
         // Offline the working mood falls back to the default mood, the nightcap goes on and the
         // hat is dropped although one is set.
         in.sessionMood = moodWorking;
         in.offline = true;
         in.hat = "crown";
       },
       {.home = true, .nightcap = true}},
      {"offline a waiting request still needs you",
       [](headIn& in) {
         // Needing you outlasts being offline: the mood and the alert emotion stay, under the
         // nightcap.
         in.sessionMood = moodNeedsYou;
         in.offline = true;
       },
       {.mood = moodNeedsYou, .home = true, .emotion = "alert", .nightcap = true}},
      {"the open menu cheers an idle mascot up",
       [](headIn& in) { in.menuOpen = true; },
       {.mood = moodDone, .home = true}},
      {"so does capturing a key", [](headIn& in) { in.capturing = true; }, {.mood = moodDone, .home = true}},
      {"the open menu leaves a working mood alone",
       [](headIn& in) {
         in.menuOpen = true;
         in.sessionMood = moodWorking;
       },
       {.mood = moodWorking, .home = true}},
      {"offline with the menu open: rest first, then cheered up",
       [](headIn& in) {
         // The nightcap together with moodDone shows the order: going offline resets the working
         // mood first, then the open menu cheers the now idle mood up.
         in.offline = true;
         in.menuOpen = true;
         in.sessionMood = moodWorking;
       },
       {.mood = moodDone, .home = true, .nightcap = true}},

      // Seats.
      {"seated right",
       [](headIn& in) { in.mascotPos = "right"; },
       {.where = seat::right, .home = true, .dozing = true, .still = true}},
      {"an unknown seat is the left one",
       [](headIn& in) { in.mascotPos = "middle"; },
       {.home = true, .dozing = true, .still = true}},
      {"no mascot column: nothing on a figure",
       [](headIn& in) {
         // A hidden column cancels home, hat, emotion, dozing and stillness, leaving only the
         // seat.
         in.mascotPos = "off";
         in.hat = "crown";
         in.feelings.pendingSign = "idea";
       },
       {.where = seat::off}},
      {"pet mode takes the mascot out of the panel whatever the seat",
       [](headIn& in) {
         // Pet mode wins over the right seat.
         in.petMode = true;
         in.mascotPos = "right";
       },
       {.where = seat::off}},
      {"out walking: footprints, no bubble",
       [](headIn& in) {
         // Out walking the look is away instead of home, with neither emotion nor tool although
         // both are set up to show.
         in.mascotFree = false;
         in.sessionMood = moodNeedsYou;
         in.tool = "hammer";
       },
       {.mood = moodNeedsYou, .away = true}},

      // Emotions and what they keep from the figure.
      {"the emotion reads the cheered-up mood: a session just finished",
       [](headIn& in) {
         // The mood is cheered up before the emotion is chosen, so a finished session under the
         // open menu shows music.
         in.menuOpen = true;
         in.feelings.recentDone = true;
       },
       {.mood = moodDone, .home = true, .emotion = "music"}},
      {"a question waits: its sign over the alert",
       [](headIn& in) {
         // A waiting sign beats both the alert of needing you and the failure.
         in.sessionMood = moodNeedsYou;
         in.feelings.pendingSign = "question";
         in.feelings.failed = true;
       },
       {.mood = moodNeedsYou, .home = true, .emotion = "question"}},
      {"a timed emotion wins over the requests",
       [](headIn& in) {
         // A timed emotion beats the waiting sign.
         in.sessionMood = moodNeedsYou;
         in.feelings.timed = true;
         in.feelings.shown = "heart";
         in.feelings.pendingSign = "alert";
       },
       {.mood = moodNeedsYou, .home = true, .emotion = "heart"}},
      {"with the emotions off only the alert of needing you shows",
       [](headIn& in) {
         // With emotions off the failure shows nothing, while needing you still shows the alert.
         in.sessionMood = moodNeedsYou;
         in.feelings.feelings = false;
         in.feelings.failed = true;
       },
       {.mood = moodNeedsYou, .home = true, .emotion = "alert"}},
      {"tired and idle: sweat keeps it awake",
       [](headIn& in) { in.feelings.tired = true; },
       {.home = true, .emotion = "sweat"}},
      {"a trick shows instead: the hat stays, bubble and tool do not",
       [](headIn& in) {
         // A trick keeps the hat but drops the tool and the emotion, and the figure neither dozes
         // nor stays still.
         in.trick = true;
         in.hat = "crown";
         in.tool = "hammer";
         in.feelings.failed = true;
       },
       {.home = true, .trick = true, .hat = "crown"}},

      // What moves.
      {"a tool in hand moves with the tick, the doze goes on",
       [](headIn& in) { in.tool = "hammer"; },
       {.home = true, .tool = "hammer", .dozing = true}},
      {"a moving outfit or frame moves with the tick",
       [](headIn& in) { in.outfitMoves = true; },
       {.home = true, .dozing = true}},
      {"a hat alone keeps it awake but still",
       [](headIn& in) { in.hat = "crown"; },
       {.home = true, .hat = "crown", .still = true}},
  };
  for (const auto& c : cases) {
    headIn in;
    in.mascotPos = "left";
    // Every case starts seated left and then applies its changes, so cases that set mascotPos
    // override that seat.
    c.set(in);
    const headLook got = headLookAt(in);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
