// The rules of guests and throws between team mates on made-up screens: the trajectory and throw
// texts a mate sends, the guest's entry, walk, flight and rest, the release of a held guest, the
// pet commands' wire form and the away timer. Pure: no window is opened.
#include "team/visitrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

using namespace std::chrono_literals;

const steadyTime t0 = steadyTime{} + 1000s;

// Each row gives a work area, the guest's centre y in screen pixels and its velocity in px/s. The
// text holds the centre as a fraction of the area's height, measured from its top, and the
// velocities as fractions of its width and height per second, each to three decimals. For example,
// in the second row the area is 1280 × 1024 with its top at 100: (356 − 100) / 1024 = 0.25, −2560
// / 1280 = −2 and 1024 / 1024 = 1. An area without width or height, or a velocity that is not a
// number, gives an empty text.
TEST(TrajText, RelativeToTheWorkArea) {
  struct row {
    const char* name;
    pxRect wa;
    double cy, vx, vy;
    std::string want;
  } rows[] = {
      {"middle, half a screen a second", {0, 0, 1920, 1040}, 520, 960, -520, "|t:0.500,0.500,-0.500"},
      {"an area off the origin", {-1280, 100, 0, 1124}, 356, -2560, 1024, "|t:0.250,-2.000,1.000"},
      {"below the area: clamped to 1", {0, 0, 1000, 800}, 900, 0, 0, "|t:1.000,0.000,0.000"},
      {"above the area: clamped to 0", {0, 0, 1000, 800}, -50, 0, 0, "|t:0.000,0.000,0.000"},
      {"an area without width", {0, 0, 0, 800}, 10, 1, 1, ""},
      {"an area without height", {0, 5, 100, 5}, 10, 1, 1, ""},
      {"a velocity that is not a number", {0, 0, 1000, 800}, 10, NAN, 1, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(trajTextIn(r.wa, r.cy, r.vx, r.vy), r.want) << r.name;
}

// A part is read only when it is "t:" followed by three comma-separated numbers. The first must
// lie in [0, 1] and both velocities must be finite with a size of at most 100: 100 and −100 pass,
// 100.5 fails.
TEST(TrajText, ReadBackOnlyWhenSound) {
  struct row {
    const char* part;
    std::optional<trajIn> want;
  } rows[] = {
      {"t:0.500,0.500,-0.500", trajIn{0.5, 0.5, -0.5}},
      {"t:0,0,0", trajIn{0, 0, 0}},
      {"t:1,-3,2", trajIn{1, -3, 2}},
      {"t:0.5,1,2 and more", trajIn{0.5, 1, 2}},  // text after the third number is ignored
      {"t:0.5,100,-100", trajIn{0.5, 100, -100}},
      {"t:1.2,0.5,0.5", std::nullopt},  // the centre below the screen
      {"t:-0.1,0,0", std::nullopt},
      {"t:inf,0,0", std::nullopt},
      {"t:0.5,inf,0", std::nullopt},
      {"t:0.5,0,-inf", std::nullopt},
      {"t:nan,0,0", std::nullopt},
      {"t:0.5,nan,0", std::nullopt},
      {"t:0.5,1e308,0", std::nullopt},  // finite, but it would throw the guest out of any screen
      {"t:0.5,0,-1e308", std::nullopt},
      {"t:0.5,100.5,0", std::nullopt},
      {"t:0.5,1", std::nullopt},
      {"t:0.5,,1", std::nullopt},
      {"t:abc,1,2", std::nullopt},
      {"t:0.5;1;2", std::nullopt},
      {"t:", std::nullopt},
      {"x:0.5,1,2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(parseTraj(r.part), r.want) << r.part;
}

// The text is split at '|' into a direction, an owner and tagged parts. An empty or absent owner
// becomes the sender's id, passed here as "s9". A file id counts only as exactly 16 lower-case hex
// digits, and only the exact "x:fw" sets fireworks. A bad part is dropped on its own and the rest
// of the text is still read.
TEST(ThrowText, PartsInAnyOrder) {
  const std::string file = "0123456789abcdef";
  struct row {
    const char* name;
    std::string text;
    throwIn want;
  } rows[] = {
      {"file, fireworks, path", "left|o1|f:" + file + "|x:fw|t:0.5,1,-1", {"left", "o1", file, true, trajIn{0.5, 1, -1}}},
      {"path, fireworks, file", "left|o1|t:0.5,1,-1|x:fw|f:" + file, {"left", "o1", file, true, trajIn{0.5, 1, -1}}},
      {"only a direction: the sender's own", "right", {"right", "s9", "", false, std::nullopt}},
      {"an empty owner: the sender's own", "left||t:0,0,0", {"left", "s9", "", false, trajIn{0, 0, 0}}},
      {"a path below the screen is dropped", "left|o1|t:1.2,1,1", {"left", "o1", "", false, std::nullopt}},
      {"a file id that is no courier id", "left|o1|f:../../x", {"left", "o1", "", false, std::nullopt}},
      {"upper-case or 17 digits are no courier id", "left|o1|f:0123456789ABCDEF|f:0123456789abcdef0",
       {"left", "o1", "", false, std::nullopt}},
      {"unknown parts and near misses", "left|o1|x:fwx|zz:1|X:FW", {"left", "o1", "", false, std::nullopt}},
      {"an empty text", "", {"", "s9", "", false, std::nullopt}},
  };
  for (const auto& r : rows) EXPECT_EQ(parseThrowText(r.text, "s9"), r.want) << r.name;
}

// The limits are at most 3 throws per sender in any 60 s and at most 2 senders tracked at once. At
// 31 s the throws of m and n are both still in the window, so o finds no room. At 60 s m's throw
// at 0 s has aged out, leaving one free slot, while its throws at 1 s and 2 s still count.
TEST(ThrowText, OneSendersFloodIsCut) {
  senderRate r;
  r.burst = 3;
  r.window = std::chrono::seconds(60);
  r.senders = 2;
  // This hides the file's fixed t0, so every time below is relative to the present.
  const steadyTime t0 = steadyNow();
  using std::chrono::seconds;
  struct row {
    const char* why;
    std::string who;
    seconds at;
    bool want;
  } rows[] = {
      {"a first throw", "m", seconds(0), true},
      {"a second at once", "m", seconds(1), true},
      {"a third", "m", seconds(2), true},
      {"the fourth within the minute is a flood", "m", seconds(30), false},
      {"another mate is not held back by it", "n", seconds(30), true},
      {"a third sender while two are still active", "o", seconds(31), false},
      {"a minute after the first, room for one again", "m", seconds(60), true},
      {"but not for two", "m", seconds(60), false},
      {"quiet senders are forgotten: room for a new one", "o", seconds(200), true},
  };
  // The rows run in order against one limiter, so each result depends on the rows before it.
  for (const auto& w : rows) EXPECT_EQ(r.admit(w.who, t0 + w.at), w.want) << w.why;
  EXPECT_LE(r.seen.size(), 2u);
}

// The fourth value caps the throws of all senders together at 30 per window. Without that cap,
// fresh ids would each get their own 10. In the third case the throws are 3 s apart, so any 60 s
// holds at most 20 of them, under both the 30 total and the 256 senders, and all 1,000 pass.
TEST(ThrowText, MadeUpSendersDoNotMultiplyTheLimit) {
  const steadyTime t0 = steadyNow();
  const struct {
    const char* why;
    int ids;
    std::chrono::milliseconds apart;
    size_t want;
  } cases[] = {
      {"1,000 ids at once: the total", 1000, std::chrono::milliseconds(0), 30},
      {"1,000 ids within a minute", 1000, std::chrono::milliseconds(59), 30},
      {"a team's throws, one every 3 s from ever new mates, all pass", 1000, std::chrono::milliseconds(3000), 1000},
  };
  for (const auto& c : cases) {
    senderRate r{10, std::chrono::seconds(60), 256, 30};
    size_t passed = 0;
    for (int i = 0; i < c.ids; i++) passed += r.admit("id-" + std::to_string(i), t0 + i * c.apart);
    EXPECT_EQ(passed, c.want) << c.why;
    EXPECT_LE(r.seen.size(), 256u) << c.why;
    EXPECT_LE(r.all.size(), 30u) << c.why;
  }
  // A minute after the flood there is room again.
  senderRate r{10, std::chrono::seconds(60), 256, 30};
  for (int i = 0; i < 1000; i++) r.admit("id-" + std::to_string(i), t0);
  // All 1,000 tries came at t0, and the 30 admitted still fill the window at 59 s. At exactly 60 s
  // they have aged out.
  EXPECT_FALSE(r.admit("late", t0 + std::chrono::seconds(59)));
  EXPECT_TRUE(r.admit("late", t0 + std::chrono::seconds(60)));
}

// The box is 320 wide and 34 + 68 + 30 = 132 high. A thrown guest starts half off the side: −60 =
// 100 − 160 on the left, 940 = 1100 − 160 on the right. For y 384 = 50 + 0.5 × 800 − 66, the
// path's fraction places the centre, and a y above the area is clamped to its top 50. The velocity
// is the path's fraction times the area, then given at least 500 px/s towards the screen. A
// walking guest starts a full width outside, at −220 or 1100, on the floor 712. It heads for the
// middle 440 = 100 + (1000 − 320) / 2. Its side comes from coinLeft, not fromLeft.
TEST(VisitEntry, WhereAndHowAGuestComesIn) {
  const pxRect wa{100, 50, 1100, 850};  // 1000 × 800
  const visitBox box = visitBoxFor(1, 16, false);
  ASSERT_EQ(box.w, 320);
  ASSERT_EQ(box.h, 34 + 68 + 30);
  struct row {
    const char* name;
    bool thrown, fromLeft, coinLeft;
    std::optional<trajIn> traj;
    guestMotion want;
    const char* mode;
  } rows[] = {
      {"thrown from the left: slower than 500 px/s is raised", true, true, false, trajIn{0.5, 0.2, -0.1},
       {-60, 384, 500, -80, 0}, "flying"},
      {"thrown from the right keeps its fast path", true, false, false, trajIn{0.5, -2, 0}, {940, 384, -2000, 0, 0},
       "flying"},
      {"thrown from the right but moving right: turned to -500", true, false, false, trajIn{0.5, 0.3, 0},
       {940, 384, -500, 0, 0}, "flying"},
      {"a path above the area starts at its top", true, true, false, trajIn{0, 1, 0}, {-60, 50, 1000, 0, 0}, "flying"},
      {"no path: one third down, the default speed", true, true, false, std::nullopt, {-60, 316, 1000, -500, 0},
       "flying"},
      {"walks in from the left to the middle", false, false, true, std::nullopt, {-220, 712, 0, 0, 440}, "walk"},
      {"walks in from the right", false, true, false, trajIn{0.5, 1, 1}, {1100, 712, 0, 0, 440}, "walk"},
  };
  for (const auto& r : rows) {
    guestEntry e = visitEntry(wa, box, 1, r.thrown, r.fromLeft, r.traj, r.coinLeft);
    EXPECT_EQ(e.m, r.want) << r.name;
    EXPECT_EQ(e.mode, r.mode) << r.name;
  }
  // A screen twice as wide: twice the pixels per second at the same fraction.
  guestEntry wide = visitEntry({0, 0, 2000, 800}, box, 1, true, true, trajIn{0.5, 0.75, 0}, false);
  // The speeds here are 0.75 × 2000 = 1500 and 0.75 × 1000 = 750.
  guestEntry narrow = visitEntry({0, 0, 1000, 800}, box, 1, true, true, trajIn{0.5, 0.75, 0}, false);
  EXPECT_EQ(wide.m.vx, 2 * narrow.m.vx);
  // The sign adds room above the guest.
  EXPECT_EQ(visitBoxFor(1.5, 20, true).h, 51 + 17 * 6 + 45 + 60 + 39);
}

// The fields are x, y, vx, vy and the walk's target x. A walk step moves at 200 px/s times the
// scale and sets y to the floor passed in, here 500. It returns true and snaps to the target once
// it is within 2 px.
TEST(GuestSteps, WalkRestAndLeave) {
  guestMotion m{0, 0, 0, 0, 100};
  EXPECT_FALSE(walkStep(m, 500, 1, 0.05));
  EXPECT_EQ(m.x, 10);  // 200 px/s
  EXPECT_EQ(m.y, 500);
  m.x = 98.5;
  EXPECT_TRUE(walkStep(m, 500, 1, 0.05));  // within 2 px: there
  EXPECT_EQ(m.x, 100);

  const pxRect wa{0, 0, 1000, 800};
  // Which side the guest leaves by follows from its centre: 100 + 160 = 260 is nearer the left, so
  // it goes fully off to −320. The centre 660 is nearer the right, where it stops at the area's
  // right edge, 1000.
  EXPECT_EQ(leaveTargetX(wa, 100, 320), -320);  // nearer the left edge
  EXPECT_EQ(leaveTargetX(wa, 500, 320), 1000);

  struct row {
    std::string note;
    std::chrono::milliseconds want;
  } rows[] = {
      {"", 7s},
      {std::string(40, 'a'), 20s},
      {std::string(39, 'a'), 19s},
      {"äääääääää", 16s},  // nine characters, eighteen bytes
  };
  // An empty note rests 7 s and one of 40 characters rests 20 s.
  for (const auto& r : rows) EXPECT_EQ(restTime(r.note), r.want) << r.note;
}

// The flight adds 2600 px/s² × dt to vy before moving: 0.05 s gives vy 130 and y 100 + 6.5. A
// wall, the ceiling or the floor clamps the position and turns the velocity round at 0.55 of its
// size: (1000 + 26) × 0.55 = 564.3. On the floor vx keeps 0.02^dt of itself. The guest lands, with
// vy set to 0, only when it is both slow vertically and nearly still sideways: at vx 500 it keeps
// rolling.
TEST(GuestSteps, TheFlight) {
  const pxRect wa{0, 0, 1000, 800};
  const visitBox box{320, 132};  // floor at 662
  struct row {
    const char* name;
    guestMotion from;
    double dt;
    guestMotion want;
    bool landed;
  } rows[] = {
      {"gravity first, then the move", {100, 100, 0, 0}, 0.05, {100, 106.5, 0, 130}, false},
      {"hits the floor fast: bounces", {100, 661, 0, 1000}, 0.01, {100, 662, 0, -564.3}, false},
      {"hits the floor slowly and nearly still: lands", {100, 661, 30, 100}, 0.01, {100.3, 662, 30 * std::pow(0.02, 0.01), 0}, true},
      {"rolls on", {100, 661, 500, 100}, 0.01, {105, 662, 500 * std::pow(0.02, 0.01), 0}, false},
      {"off the left wall", {-151, 100, -1000, 0}, 0.01, {-160, 100.26, 550, 26}, false},
      {"off the right wall", {835, 100, 1000, 0}, 0.01, {840, 100.26, -550, 26}, false},
      {"off the ceiling", {100, 5, 0, -1000}, 0.01, {100, 0, 0, -0.55 * -974}, false},
  };
  for (const auto& r : rows) {
    guestMotion m = r.from;
    // The move must come first: the collision step clamps the moved position and reports whether
    // the guest has come to rest.
    guestFly(m, 1, r.dt);
    bool landed = guestCollide(m, wa, box, 1, r.dt);
    EXPECT_NEAR(m.x, r.want.x, 1e-6) << r.name;
    EXPECT_NEAR(m.y, r.want.y, 1e-6) << r.name;
    EXPECT_NEAR(m.vx, r.want.vx, 1e-6) << r.name;
    EXPECT_NEAR(m.vy, r.want.vy, 1e-6) << r.name;
    EXPECT_EQ(landed, r.landed) << r.name;
  }
}

// The result is true when the guest passes on to the left, false when it passes to the right, and
// empty when it stays. It must be beyond a wall and moving away faster than 1100 px/s times the
// scale: −1101 passes and −1100 does not.
TEST(GuestSteps, PassedOnOnlyPastAWallAndFast) {
  const pxRect wa{0, 0, 1000, 800};  // walls at -160 and 840 for a 320 px guest
  struct row {
    const char* name;
    double x, vx, s;
    std::optional<bool> want;
  } rows[] = {
      {"past the left wall, fast", -161, -1101, 1, true},
      {"past the left wall, slow", -161, -1100, 1, std::nullopt},
      {"fast, but not past the wall", -159, -3000, 1, std::nullopt},
      {"past the right wall, fast", 841, 1200, 1, false},
      {"past the right wall but moving left", 841, -1200, 1, std::nullopt},
      {"at 150 %: 1650 px/s needed", 841, 1600, 1.5, std::nullopt},
      {"at 150 %, faster", 841, 1700, 1.5, false},
  };
  for (const auto& r : rows) {
    double w = std::lround(320 * r.s);
    // The walls move in by half the scaled width. Shifting x by (w − 320) / 2 keeps each row's
    // distance past the wall the same as for a 320 px guest: at 150 % the right wall is 760 and x
    // becomes 761.
    guestMotion m{r.x - (w - 320) / 2, 100, r.vx, 0};
    EXPECT_EQ(guestPassOn(m, wa, int(w), r.s), r.want) << r.name;
  }
}

// The release velocity comes from x over the recent samples in px/s: 100 px in 100 ms gives 1000.
// It is clamped to 4000 px/s times the scale. Samples that are all still at the end give 0, and a
// single sample gives 0. The y of every sample is 7, so vy stays 0.
TEST(GuestSteps, ReleaseVelocity) {
  struct row {
    const char* name;
    std::vector<std::pair<double, int>> xs;  // x at ms after t0
    int nowMs;
    double s, want;
  } rows[] = {
      {"one sample", {{0, 0}}, 10, 1, 0},
      {"moved 100 px in 100 ms", {{0, 0}, {50, 50}, {100, 100}}, 100, 1, 1000},
      {"held still for the last 120 ms", {{0, 0}, {300, 20}, {300, 100}, {300, 200}, {300, 300}}, 300, 1, 0},
      {"flung: clamped to 4000 px/s", {{0, 0}, {1000, 20}}, 20, 1, 4000},
      {"flung at 150 %: clamped to 6000 px/s", {{0, 0}, {1000, 20}}, 20, 1.5, 6000},
      {"flung leftwards", {{1000, 0}, {0, 20}}, 20, 1, -4000},
  };
  for (const auto& r : rows) {
    sampleRing ring;
    // The samples lie at the listed milliseconds after t0.
    for (auto [x, ms] : r.xs) ring.add(x, 7, t0 + std::chrono::milliseconds(ms));
    vel2 v = guestRelease(ring, t0 + std::chrono::milliseconds(r.nowMs), r.s);
    EXPECT_NEAR(v.x, r.want, 1e-6) << r.name;
    EXPECT_EQ(v.y, 0) << r.name;
  }
}

// The result is a vertical offset in pixels, negative upwards. While now is before danceUntil, the
// bounce follows the wall-clock milliseconds: 188 is a peak of −11 and 0 is the ground. A dance
// that ends exactly at now no longer counts. A hop is −11 at 200 ms after hopAt and 0 at 450 ms.
TEST(GuestSteps, DanceAndHop) {
  struct row {
    const char* name;
    steadyTime now;
    int64_t unixMs;
    steadyTime danceUntil;
    std::optional<steadyTime> hopAt;
    int want;
  } rows[] = {
      {"dancing, at the top of a bounce", t0, 188, t0 + 1s, std::nullopt, -11},
      {"dancing, on the ground", t0, 0, t0 + 1s, std::nullopt, 0},
      {"mid-hop", t0 + 200ms, 0, {}, t0, -11},
      {"the hop is over", t0 + 450ms, 0, {}, t0, 0},
      {"a dance that ended, no hop", t0, 188, t0, std::nullopt, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(guestDanceOffsetAt(4, r.now, r.unixMs, r.danceUntil, r.hopAt), r.want) << r.name;
}

// The "cmd:" prefix is dropped and the rest is split at its first '|'. The argument keeps any
// later '|', and an empty argument or an empty verb is returned as it is.
TEST(PetCmd, WireForm) {
  struct row {
    const char* text;
    std::pair<std::string, std::string> want;
  } rows[] = {
      {"cmd:wave", {"wave", ""}},
      {"cmd:stay|", {"stay", ""}},
      {"cmd:staying|120", {"staying", "120"}},
      {"cmd:moved|c2|Cleo", {"moved", "c2|Cleo"}},
      {"cmd:", {"", ""}},
  };
  for (const auto& r : rows) EXPECT_EQ(splitPetCmd(r.text), r.want) << r.text;
}

// The record holds the host's name, the host's id, the time the guest is due home, and a flag.
// Only notes whose sender is the host id count. "left" makes it due now. "moved" takes "id|name",
// keeping the old name when the new one is empty and ignoring the note when the id is empty.
// "staying n" takes whole n from 1 to 600 and never shortens the time: it becomes at least now + n
// + 5 s, so 120 gives 125 s but 1 leaves 30 s.
TEST(PetCmd, TheHostsNotesMoveTheAwayTimer) {
  const awayRec start{"Bo", "b1", t0 + 30s, true};
  struct row {
    const char* name;
    std::string from, verb, arg;
    awayRec want;
  } rows[] = {
      {"left: home now", "b1", "left", "", {"Bo", "b1", t0, true}},
      {"left from someone else", "x9", "left", "", start},
      {"moved on", "b1", "moved", "c2|Cleo", {"Cleo", "c2", t0 + 30s, true}},
      {"moved with an empty name keeps the name", "b1", "moved", "c2|", {"Bo", "c2", t0 + 30s, true}},
      {"moved without an id", "b1", "moved", "|Cleo", start},
      {"staying 120: at least 125 s", "b1", "staying", "120", {"Bo", "b1", t0 + 125s, true}},
      {"staying 1 never shortens", "b1", "staying", "1", start},
      {"staying 600", "b1", "staying", "600", {"Bo", "b1", t0 + 605s, true}},
      {"staying 601", "b1", "staying", "601", start},
      {"staying 0", "b1", "staying", "0", start},
      {"staying -5", "b1", "staying", "-5", start},
      {"staying not a number", "b1", "staying", "12x", start},
      {"staying empty", "b1", "staying", "", start},
      {"staying from someone else", "x9", "staying", "300", start},
      {"another verb", "b1", "dance", "", start},
  };
  for (const auto& r : rows) {
    awayRec a = start;
    awayNote(a, r.from, r.verb, r.arg, t0);
    EXPECT_EQ(a, r.want) << r.name;
  }
  awayRec home;
  // The default record's empty id equals the empty sender, yet the note is still refused and
  // returns false.
  EXPECT_FALSE(awayNote(home, "", "left", "", t0));  // at home: nobody's note counts
  EXPECT_EQ(home, awayRec{});
}

// Guests thrown in, grabbed and flung on random screens at random scales: the window never leaves
// the band where at most half of it is off the side, never rises above the work area nor sinks
// below its floor, and every flight ends at rest.
TEST(GuestSteps, SweepOverScreens) {
  // A fixed seed keeps every run on the same screens, so a failing trial number can be replayed.
  std::mt19937 rng(4242);
  auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  for (int trial = 0; trial < 3000; trial++) {
    // A quarter of the trials use scale 1; the rest use a scale between 1 and 3.
    double s = pick(0, 3) == 0 ? 1 : uni(1, 3);
    bool sign = pick(0, 1);
    visitBox box = visitBoxFor(s, int(std::lround(16 * s)), sign);
    // The area is always at least as wide as the box and 20 px times the scale taller than it, so
    // there is room to fly.
    int32_t w = pick(std::max(640, box.w), 5120), h = pick(box.h + int(std::lround(20 * s)), 2880);
    int32_t l = pick(-6000, 6000), t = pick(-3000, 3000);
    pxRect wa{l, t, l + w, t + h};
    double floor = visitFloorIn(wa, box.h, s);
    std::optional<trajIn> traj;
    // One trial in four has no path and takes the default entry.
    if (pick(0, 3)) traj = trajIn{uni(0, 1), uni(-kTrajSpeedMax, kTrajSpeedMax), uni(-kTrajSpeedMax, kTrajSpeedMax)};
    guestEntry e = visitEntry(wa, box, s, true, pick(0, 1), traj, false);
    guestMotion m = e.m;
    // These bounds are the band of x in which at most half of the guest's width is off either
    // side.
    double minX = wa.left - box.w * 0.5, maxX = wa.right - box.w * 0.5;
    for (int flight = 0; flight < 3; flight++) {
      bool rested = false;
      // 20,000 steps of 1 to 50 ms give about eight minutes of flight to come to rest.
      for (int i = 0; i < 20000 && !rested; i++) {
        double dt = uni(0.001, 0.05);
        guestFly(m, s, dt);
        rested = guestCollide(m, wa, box, s, dt);
        // The text is built only when an assertion fails, since a streamed message is evaluated
        // only then.
        auto why = [&] {
          std::ostringstream o;
          o << "trial " << trial << " flight " << flight << " step " << i << " at " << m.x << "," << m.y << " in "
            << wa.left << "," << wa.top << "," << wa.right << "," << wa.bottom;
          return o.str();
        };
        ASSERT_TRUE(m.x >= minX && m.x <= maxX) << why();
        ASSERT_TRUE(m.y >= wa.top && m.y <= floor) << why();
      }
      ASSERT_TRUE(rested) << "trial " << trial;
      // Grabbed anywhere on the screen and flung.
      m.x = uni(wa.left, wa.right) - box.w * 0.5;
      m.y = uni(wa.top, floor);
      m.vx = uni(-4000 * s, 4000 * s);
      m.vy = uni(-4000 * s, 4000 * s);
    }
  }
}

}  // namespace
