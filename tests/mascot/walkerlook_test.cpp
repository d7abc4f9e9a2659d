// What the walker shows, decided from the mascot's record and the frame's inputs: one table of
// situations on a fixed clock. Pure: no window is opened.
#include "mascot/walkerlook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;
using kind = walkerLook::kind;

const steadyTime t0 = steadyTime(1000s);  // steadyMs(t0) = 1 000 000

// Each row starts from a default record and inputs with the clock at t0 and a unit of 3 px, lets
// its setter change them, and checks the kind; pose, frame and effects are compared only for
// figures, then the row's further checks run.
TEST(WalkerLook, Situations) {
  // How far the walk's start lies before t0 decides the walk frame: the rows expect one frame per
  // 140 ms, so 700 ms gives 5, 420 ms gives 3 and 1260 ms gives 9.
  auto walking = [](mascotRecord& m, steadyTime start) {
    m.activity = mascotActivity::walking;
    m.walk.start = start;
  };
  const struct {
    const char* what;
    std::function<void(mascotRecord&, walkerIn&)> set;
    kind want;
    // Rows that name no pose or frame expect the walking pose at frame 0.
    int pose = poseWalk, frame = 0;
    petFX fx{};
    std::function<void(const walkerLook&)> more = nullptr;  // the row's further checks
  } cases[] = {
      {"in the panel the walker shows nothing", [](mascotRecord&, walkerIn&) {}, kind::empty},
      {"a trick with pet mode off shows nothing", [](mascotRecord&, walkerIn& in) { in.trick = true; },
       kind::empty},
      {"the free pet plays its trick", [](mascotRecord&, walkerIn& in) { in.petMode = in.trick = true; },
       kind::trick},
      {"a busy pet does no trick: the walk shows",
       [&](mascotRecord& m, walkerIn& in) {
         // Starting exactly at t0 gives frame 0, and the walk wins over the trick the inputs ask
         // for.
         walking(m, t0);
         in.petMode = in.trick = true;
       },
       kind::figure, poseWalk, 0, petFX{.lookX = 1, .still = true}},
      {"walking right, 700 ms in: frame 5, looking right, carrying no tool",
       [&](mascotRecord& m, walkerIn& in) {
         walking(m, t0 - 700ms);
         // The tool is set but the expected look carries none while walking, whereas tiredness
         // passes through.
         in.tool = "hammer";
         in.tired = true;
       },
       kind::figure, poseWalk, 5, petFX{.lookX = 1, .still = true},
       [](const walkerLook& l) {
         EXPECT_TRUE(l.walking);
         EXPECT_EQ(l.tool, "");
         EXPECT_TRUE(l.tired);
         EXPECT_TRUE(l.outing.name.empty() && l.mood.name.empty());
       }},
      {"climbing to the left: eyes ahead, arms by frame",
       [&](mascotRecord& m, walkerIn&) {
         walking(m, t0 - 420ms);
         // Facing left while climbing, the expected effects have no lookX, so the eyes look ahead,
         // and the arm is 2.
         m.faceLeft = m.climbing = true;
       },
       kind::figure, poseWalk, 3, petFX{.arm = 2, .still = true},
       [](const walkerLook& l) { EXPECT_TRUE(l.faceLeft); }},
      {"perched: happy and waving every third frame",
       [&](mascotRecord& m, walkerIn&) {
         // 1260 ms is frame 9, a multiple of three, so this frame is one of the waving ones.
         walking(m, t0 - 1260ms);
         m.atPerch = true;
       },
       kind::figure, poseHappy, 9, petFX{.lookX = 1, .arm = 2, .still = true}},
      {"the done sign while out: happy, waving, a sparkle",
       [&](mascotRecord& m, walkerIn& in) {
         // The expected sparkle bubble's frame is the wall clock's 1 000 000 ms divided by 140,
         // which is 7142.
         walking(m, t0 - 280ms);
         in.important = true;
       },
       kind::figure, poseHappy, 2, petFX{.lookX = 1, .happy = true, .arm = 1, .still = true},
       [](const walkerLook& l) { EXPECT_EQ(l.outing, (walkerLook::bubble{"sparkle", 1000000 / 140})); }},
      {"kept from home it sulks: jumping on the wall clock's frames",
       [&](mascotRecord& m, walkerIn& in) {
         // The sulking jump takes its frame from the wall clock rather than the walk: 1 000 000 /
         // 120 is 8333.
         walking(m, t0 - 280ms);
         in.angry = true;
       },
       kind::figure, poseJump, 1000000 / 120, petFX{.lookX = 1, .mouthOpen = true, .still = true},
       [](const walkerLook& l) { EXPECT_EQ(l.outing.name, "angry"); }},
      {"held: the swing decides pose, frame and face",
       [&](mascotRecord& m, walkerIn& in) {
         // Held, the grab's pose, frame and effects come through unchanged; facing left adds no
         // lookX of its own.
         m.activity = mascotActivity::grabbed;
         m.faceLeft = true;
         in.grab = {poseJump, 77, petFX{.dx = -4, .mouthOpen = true, .arm = 1}};
       },
       kind::figure, poseJump, 77, petFX{.dx = -4, .mouthOpen = true, .arm = 1}},
      {"flying after a throw: jumping, mouth open, no stars",
       [&](mascotRecord& m, walkerIn& in) {
         m.activity = mascotActivity::flying;
         m.walk.start = t0;
         // The rest ending exactly at t0 is already over, so no stars; the next row puts it 1 ms
         // later and the pet is dizzy.
         in.throwRestUntil = t0;
       },
       kind::figure, poseJump, 0, petFX{.lookX = 1, .mouthOpen = true, .still = true},
       [](const walkerLook& l) { EXPECT_FALSE(l.dizzy); }},
      {"landed and dizzy: eyes shut, stars circling the head",
       [&](mascotRecord& m, walkerIn& in) {
         m.activity = mascotActivity::flying;
         m.walk.start = t0;
         in.throwRestUntil = t0 + 1ms;
       },
       kind::figure, poseHappy, 0, petFX{.lookX = 1, .eyesShut = true, .mouthOpen = true, .still = true},
       [](const walkerLook& l) {
         ASSERT_TRUE(l.dizzy);
         // At a unit of 3, 18 px is six units either side of x 21, and the stars lie within 4 px
         // of y -6.
         for (const pxPoint& p : l.stars) {
           EXPECT_LE(std::abs(p.x - 21), 18) << "within six units of the head's middle";
           EXPECT_LE(std::abs(p.y + 6), 4);
         }
         // Two different star positions are expected, so at least two stars are drawn.
         EXPECT_NE(l.stars[0], l.stars[1]);
       }},
      {"the free pet at rest: its mood, its idle moves, the panel's tick, the tool and the bubble",
       [](mascotRecord&, walkerIn& in) {
         // At rest the frame is the panel's tick (42), and a happyUntil one second ahead turns on
         // the happy effect.
         in.petMode = true;
         in.mood = poseHappy;
         in.idleLayer = petFX{.lookX = -1, .arm = 1};
         in.happyUntil = t0 + 1s;
         in.tick = 42;
         in.tool = "lupe";
         // A recent done gives the music bubble, which also runs on the tick.
         in.feelings.recentDone = true;
       },
       kind::figure, poseHappy, 42, petFX{.lookX = -1, .happy = true, .arm = 1},
       [](const walkerLook& l) {
         EXPECT_EQ(l.tool, "lupe");
         EXPECT_EQ(l.mood, (walkerLook::bubble{"music", 42}));
         EXPECT_FALSE(l.walking || l.napZzz);
       }},
      {"the free pet naps: resting, eyes shut, its z's, no music",
       [](mascotRecord&, walkerIn& in) {
         // Napping wins over the happy mood: resting pose, eyes shut and no music bubble.
         in.petMode = in.napping = true;
         in.mood = poseHappy;
         in.feelings.recentDone = true;
       },
       kind::figure, poseRest, 0, petFX{.eyesShut = true},
       [](const walkerLook& l) {
         EXPECT_TRUE(l.napZzz);
         EXPECT_EQ(l.mood.name, "");
       }},
      {"a hop at its top lifts the free pet three units",
       [](mascotRecord&, walkerIn& in) {
         in.petMode = true;
         // 225 ms is half of the 0.45 s hop, its top, and -9 px is three units at a unit of 3.
         in.hopAt = t0 - 225ms;
       },
       kind::figure, poseRest, 0, petFX{.dy = -9}},
      {"a hop is over after 0.45 s",
       [](mascotRecord&, walkerIn& in) {
         in.petMode = true;
         // At exactly 0.45 s the hop adds no lift.
         in.hopAt = t0 - 450ms;
       },
       kind::figure, poseRest, 0, petFX{}},
      {"falling off a window: the play's pose on a fresh figure",
       [](mascotRecord& m, walkerIn& in) {
         // The fall's expected effects have no lookX even though the figure faces left, and no
         // still flag.
         m.winPlay = winPlayKind::fall;
         m.walk.start = t0;
         m.faceLeft = true;
         in.petMode = true;
       },
       kind::figure, poseJump, 0, petFX{.mouthOpen = true}},
      {"carrying the ball home, offline: the ball and the nightcap",
       [&](mascotRecord& m, walkerIn& in) {
         walking(m, t0);
         m.ball = ballPhase::carried;
         in.offline = true;
       },
       kind::figure, poseWalk, 0, petFX{.lookX = 1, .still = true},
       [](const walkerLook& l) { EXPECT_TRUE(l.ball && l.nightcap); }},
      {"romping on a page: happy, waving, the romp's bubbles in turn",
       [&](mascotRecord& m, walkerIn& in) {
         walking(m, t0);
         in.siteRomp = true;
       },
       kind::figure, poseHappy, 0, petFX{.lookX = 1, .happy = true, .arm = 2, .still = true},
       [](const walkerLook& l) { EXPECT_EQ(l.outing.name, "sparkle") << "1 000 000 / 900 is 1111: the second"; }},
  };
  for (const auto& c : cases) {
    mascotRecord m;
    walkerIn in;
    // Every row sees the same fixed now, so all frame numbers above are exact.
    in.now = t0;
    in.unit = 3;
    c.set(m, in);
    walkerLook l = walkerLookAt(m, in);
    EXPECT_EQ(l.what, c.want) << c.what;
    // A kind mismatch is already reported above, so the figure-only checks are skipped.
    if (l.what != kind::figure || c.want != kind::figure) continue;
    EXPECT_EQ(l.pose, c.pose) << c.what;
    EXPECT_EQ(l.frame, c.frame) << c.what;
    EXPECT_EQ(l.fx, c.fx) << c.what;
    if (c.more) {
      // The trace puts the row's name on any failure raised inside its further checks.
      SCOPED_TRACE(c.what);
      c.more(l);
    }
  }
}

}  // namespace
