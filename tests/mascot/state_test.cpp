// "Is the mascot free, busy or away" has one answer for every caller.
#include <gtest/gtest.h>

#include "mascot/state.h"

namespace {

// Checks that one mascotRecord yields exactly one availability. Each case starts from a default
// record, changes a field or two, and compares mascotAvailability against the expected answer.
// Walking, being held, flying or perching count as busy, while visiting a team mate or sitting in
// the bin count as away. A UFO adventure counts as away at phase 3 but free at phases 0 and 6.
TEST(MascotAvailability, OneAnswerFromTheRecord) {
  const struct {
    const char* why;
    void (*set)(mascotRecord&);
    mascotAvail want;
  } cases[] = {
      {"at rest at home", [](mascotRecord&) {}, mascotAvail::free},
      {"walking", [](mascotRecord& m) { m.activity = mascotActivity::walking; }, mascotAvail::busy},
      {"held", [](mascotRecord& m) { m.activity = mascotActivity::grabbed; }, mascotAvail::busy},
      {"flying", [](mascotRecord& m) { m.activity = mascotActivity::flying; }, mascotAvail::busy},
      {"perched on a window", [](mascotRecord& m) { m.winPlay = winPlayKind::perch; }, mascotAvail::busy},
      {"at a team mate's", [](mascotRecord& m) { m.awayAt = "Kim"; }, mascotAvail::away},
      {"in the recycle bin", [](mascotRecord& m) { m.binGag = binGagPhase::inside; }, mascotAvail::away},
      {"aboard the UFO", [](mascotRecord& m) { m.adventure = adventureKind::ufo, m.adventurePhase = 3; },
       mascotAvail::away},
      {"UFO not yet landed", [](mascotRecord& m) { m.adventure = adventureKind::ufo, m.adventurePhase = 0; },
       mascotAvail::free},
      {"UFO gone again", [](mascotRecord& m) { m.adventure = adventureKind::ufo, m.adventurePhase = 6; },
       mascotAvail::free},
      {"away wins over busy",
       [](mascotRecord& m) {
         // Both fields are set together to show that away is reported whenever both apply.
         m.awayAt = "Kim";
         m.activity = mascotActivity::flying;
       },
       mascotAvail::away},
  };
  for (const auto& c : cases) {
    // A fresh record for each case keeps changes from adding up, and an untouched record is
    // expected to be free.
    mascotRecord m;
    c.set(m);
    EXPECT_EQ(mascotAvailability(m), c.want) << c.why;
  }
}

}  // namespace
