// The Behaviour page driven through its labels: the walk stepper's wrap, break minutes by number
// key, the inverted switches, the throw choices, and the own lines field.
#include <gtest/gtest.h>

#include <functional>

#include "base/config.h"
#include "pagerig.h"

using namespace setkit;

namespace {

// Sets the walk switch and its minutes together, so a case can start the stepper from any pair,
// including a minute count such as 45 that matches none of the stepper's options.
void walk(Config& c, bool on, int minutes) {
  c.walks = on;
  c.walkMinutes = minutes;
}

// Each case gives a name, a preset of the live record (nullptr keeps the defaults), the label of
// the row to act on, the gesture, and the checks run on the record afterwards.
TEST(BehaviorPage, EachControlWritesItsKeys) {
  const controlCase cases[] = {
      {"45 minutes match no option: shown as Aus, the next is 15", [](Config& c) { walk(c, true, 45); },
       "Wenn Claude fertig ist", tap(1),
       [](const Config& c) {
         // The row shows Aus because 45 matches no option, so tap(1), the next arrow, steps from
         // Aus to the first option: walks turns on and 15 is stored in place of 45.
         EXPECT_TRUE(c.walks);
         EXPECT_EQ(c.walkMinutes, 15);
       }},
      {"back from Aus wraps to every 2 hours", [](Config& c) { walk(c, false, 30); }, "Wenn Claude fertig ist",
       tap(0),
       [](const Config& c) {
         // tap(0) is the previous arrow, and Aus has no option before it, so it wraps to the last
         // one, 120 minutes.
         EXPECT_TRUE(c.walks);
         EXPECT_EQ(c.walkMinutes, 120);
       }},
      {"on from every 2 hours wraps to Aus and keeps the minutes", [](Config& c) { walk(c, true, 120); },
       "Wenn Claude fertig ist", tap(1),
       [](const Config& c) {
         // Aus is stored only by clearing walks, which is why the 120 minutes stay in walkMinutes.
         EXPECT_FALSE(c.walks);
         EXPECT_EQ(c.walkMinutes, 120);
       }},
      {"break minutes are read from the number key", [](Config& c) { c.breakMinutes = 60; },
       "Pausen-Erinnerung nach", tap(1), [](const Config& c) { EXPECT_EQ(c.breakMinutes, 90); }},
      {"45 break minutes are no key: the next arrow stores Aus", [](Config& c) { c.breakMinutes = 45; },
       "Pausen-Erinnerung nach", tap(1), [](const Config& c) { EXPECT_EQ(c.breakMinutes, 0); }},
      {"45 break minutes: the previous arrow stores Aus too", [](Config& c) { c.breakMinutes = 45; },
       "Pausen-Erinnerung nach", tap(0), [](const Config& c) { EXPECT_EQ(c.breakMinutes, 0); }},
      {"talk", nullptr, "Gesprächigkeit", tap(2), [](const Config& c) { EXPECT_EQ(c.talk, "chatty"); }},
      {"greetings", [](Config& c) { c.greetings = true; }, "Begrüßungen", tap(),
       [](const Config& c) { EXPECT_FALSE(c.greetings); }},
      {"power saving", [](Config& c) { c.powerSave = false; }, "Stromsparmodus", tap(),
       [](const Config& c) { EXPECT_TRUE(c.powerSave); }},
      {"climbing shows on while noWindowPlay is false; off stores true",
       [](Config& c) { c.noWindowPlay = false; }, "Auf Fenster klettern", tap(),
       [](const Config& c) { EXPECT_TRUE(c.noWindowPlay); }},
      {"the shop sign, inverted the other way", [](Config& c) { c.shopSignOff = true; },
       "Pemmi zeigt neue Shop-Sachen", tap(), [](const Config& c) { EXPECT_FALSE(c.shopSignOff); }},
      {"adventures", [](Config& c) { c.noAdventures = false; }, "Abenteuer", tap(),
       [](const Config& c) { EXPECT_TRUE(c.noAdventures); }},
      {"random events", [](Config& c) { c.randomEvents = true; }, "Zufällige Ereignisse", tap(),
       [](const Config& c) { EXPECT_FALSE(c.randomEvents); }},
      {"an animation switch", [](Config& c) { c.animFeelings = true; }, "Gefühle über dem Kopf", tap(),
       [](const Config& c) { EXPECT_FALSE(c.animFeelings); }},
      {"walk area", nullptr, "Bereich", tap(1), [](const Config& c) { EXPECT_EQ(c.walkArea, "bottom"); }},
      {"walk pace", nullptr, "Tempo", tap(2), [](const Config& c) { EXPECT_EQ(c.walkSpeed, "fast"); }},
      {"size on the way", nullptr, "Größe unterwegs", slideTo(2, 6, 6), [](const Config& c) { EXPECT_EQ(c.walkSize, 6); }},
      {"gravity", nullptr, "Schwerkraft", tap(0), [](const Config& c) { EXPECT_EQ(c.gravity, "moon"); }},
      {"bounce", nullptr, "Sprungkraft", tap(2), [](const Config& c) { EXPECT_EQ(c.bounce, "super"); }},
      {"the net watch shows on while noNetWatch is false", [](Config& c) { c.noNetWatch = false; },
       "Internet-Wächter", tap(), [](const Config& c) { EXPECT_TRUE(c.noNetWatch); }},
      {"slow ping from 1000 ms at the most", nullptr, "Ping gilt als hoch ab", tap(0, 1.0),
       [](const Config& c) { EXPECT_EQ(c.netSlowMs, 1000); }},
  };
  // Runs every case against the behavior page, finding each row by its label.
  runControlCases("behavior", cases);
}

TEST(BehaviorPage, OwnLinesAreStoredWithPlainLineBreaks) {
  PageRig rig("behavior");
  updateCfg([](Config* c) { c->customLines = "Hallo\nTschüss"; });
  // The record holds plain \n breaks, but the edit field is seeded with \r\n pairs, so
  // "Hallo\nTschüss" shows as two lines.
  EXPECT_EQ(rig.editInitial("lines"), "Hallo\r\nTschüss");
  // The typed text has \r\n breaks and two trailing empty lines; the stored value has plain \n
  // breaks and no trailing breaks.
  rig.type("lines", "Moin\r\nKaffee?\r\n\r\n");
  EXPECT_EQ(getCfg().customLines, "Moin\nKaffee?");
  // JSON escapes the stored newline, so the file holds a backslash and an n; finding it right
  // after typing shows the field saves on each change, with no release needed.
  EXPECT_NE(testsupport::readFile(configPath()).find("Moin\\nKaffee?"), std::string::npos);  // saved at once
  // An empty field stores an empty string rather than keeping the last lines.
  rig.type("lines", "");
  EXPECT_EQ(getCfg().customLines, "");
  rig.png("settings_behavior.png");
}

}  // namespace
