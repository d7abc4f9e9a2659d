// The adventures on made-up times: the UFO's phases and commands, the postman, the automatic UFO
// and the away notes.
#include "game/advrules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Every run starts at this same made-up instant, so the times in the tables below are offsets from
// it.
const steadyTime t0 = steadyTime{} + 1000h;

// An adventure stepped in frames 33 ms apart; collects the events in order.
struct advRun {
  mascotRecord m;
  steadyTime now = t0;
  std::vector<advEvent> events;
  // The last argument sets how long the UFO stays away; the tests below expect 0, 0.5 and 1.0 to
  // give 20, 40 and 60 s.
  explicit advRun(adventureKind kind = adventureKind::ufo, double away = 0.5) { advStart(m, kind, now, 0.2, away); }
  // Runs frames until `at` after the start (or the adventure is over).
  void until(steadyTime::duration at) {
    // Each frame steps at the current time before the clock moves 33 ms, so until(40ms) from the
    // start steps at 0 and 33 ms. The loop also stops early once the adventure has ended, so later
    // calls add no events.
    while (now < t0 + at && m.adventure != adventureKind::none) {
      auto e = advStep(m, now);
      events.insert(events.end(), e.begin(), e.end());
      now += 33ms;
    }
  }
  // until() counts from t0, so the relative span is turned into an offset from the start.
  void forward(steadyTime::duration d) { until(now - t0 + d); }
};

TEST(Adventure, UfoPhasesFromStartToEnd) {
  advRun u(adventureKind::ufo, 0.5);  // 40 s away
  EXPECT_TRUE(u.m.adventureFromLeft);
  // With away 0.5 this is 40 s: the fly-around that begins by 11700 ms therefore still runs at
  // 51000 ms and has ended by 51800 ms in the table below.
  EXPECT_DOUBLE_EQ(u.m.ufoAwaySecs, 40);
  const struct {
    std::chrono::milliseconds at;  // since the start
    int phase;
    bool withUfo;
  } steps[] = {
      {7400ms, 0, false},  {7600ms, 1, true},  {9600ms, 2, true},  {11700ms, 3, true},  {51000ms, 3, true},
      {51800ms, 4, true},  {54000ms, 5, true}, {56200ms, 6, false}, {58500ms, 7, false},
  };
  // until() keeps its time between rows, so the rows must stay in rising order.
  for (auto& s : steps) {
    u.until(s.at);
    EXPECT_EQ(u.m.adventurePhase, s.phase) << s.at.count();
    EXPECT_EQ(onUfoTrip(u.m), s.withUfo) << s.at.count();
  }
  EXPECT_EQ(u.m.adventure, adventureKind::none);
  // The events are collected once, when a phase changes, not once per frame.
  EXPECT_EQ(u.events, (std::vector<advEvent>{advEvent::invite, advEvent::beamUp, advEvent::abducted,
                                             advEvent::ufoReturns, advEvent::beamedDown, advEvent::ufoGone}));
}

TEST(Adventure, UfoCommandsOnlyInTheirPhases) {
  using cmdFn = bool (*)(mascotRecord&, steadyTime);
  // advRadio takes no time, so it is wrapped to fit the table's command type.
  cmdFn radio = [](mascotRecord& m, steadyTime) { return advRadio(m); };
  const struct {
    const char* why;
    int phase;
    cmdFn cmd;
    bool acts;
    int phaseAfter;
  } cases[] = {
      {"keep in 0", 0, advKeep, true, 6},         {"keep in 1", 1, advKeep, true, 6},
      {"keep in 2", 2, advKeep, false, 2},        {"go in 0", 0, advGo, true, 0},
      {"go in 1 does nothing", 1, advGo, false, 1}, {"recall in 2", 2, advRecall, true, 4},
      {"recall in 3", 3, advRecall, true, 4},     {"recall in 4", 4, advRecall, false, 4},
      {"recall in 1", 1, advRecall, false, 1},    {"radio in 2", 2, radio, true, 2},
      {"radio in 1", 1, radio, false, 1},         {"radio in 4", 4, radio, false, 4},
  };
  for (auto& tc : cases) {
    mascotRecord m;
    // The phase is forced by hand, so each command is tried in a phase it may never reach on its
    // own timing.
    advStart(m, adventureKind::ufo, t0, 0.7, 0);
    m.adventurePhase = tc.phase;
    EXPECT_EQ(tc.cmd(m, t0 + 3s), tc.acts) << tc.why;
    EXPECT_EQ(m.adventurePhase, tc.phaseAfter) << tc.why;
  }
  mascotRecord post;
  advStart(post, adventureKind::post, t0, 0.7, 0);
  EXPECT_FALSE(advKeep(post, t0));  // the postman takes no UFO commands
  EXPECT_FALSE(advGo(post, t0));
}

TEST(Adventure, GoEndsTheInvitationAndKeepSendsTheUfoAway) {
  // advRun starts the UFO adventure by default.
  advRun g;
  g.until(1s);
  ASSERT_TRUE(advGo(g.m, g.now));
  // 40 ms covers the next frame, which leaves the invitation.
  g.forward(40ms);
  EXPECT_EQ(g.m.adventurePhase, 1);  // the next frame beams up

  // Held back during the beam-up: the mascot is here again and never beamed down.
  advRun k;
  // By 8 s the beam-up has begun: the table above has phase 1 from 7600 ms.
  k.until(8s);
  ASSERT_EQ(k.m.adventurePhase, 1);
  ASSERT_TRUE(advKeep(k.m, k.now));
  EXPECT_FALSE(onUfoTrip(k.m));
  k.forward(3s);
  EXPECT_EQ(k.m.adventure, adventureKind::none);
  // No abducted and no beamedDown: a held-back mascot never left.
  EXPECT_EQ(k.events, (std::vector<advEvent>{advEvent::invite, advEvent::beamUp, advEvent::ufoGone}));
}

TEST(Adventure, RecallBringsTheUfoBackAtOnce) {
  advRun r(adventureKind::ufo, 1.0);  // 60 s away
  r.until(15s);
  ASSERT_EQ(r.m.adventurePhase, 3);
  // Recall skips the rest of the 60 s fly-around and goes straight to phase 4.
  ASSERT_TRUE(advRecall(r.m, r.now));
  r.forward(2300ms);
  EXPECT_EQ(r.m.adventurePhase, 5);
  // After a recall, ufoReturns is not added, so abducted stays the last event.
  EXPECT_EQ(r.events.back(), advEvent::abducted);  // the return needs no second sound
}

TEST(Adventure, RadioTwiceLengthensTheFlyAroundByTenSeconds) {
  advRun u(adventureKind::ufo, 0);  // 20 s away
  u.until(11700ms);
  ASSERT_EQ(u.m.adventurePhase, 3);
  // The fly-around's end is measured from its own phase start, not from t0.
  steadyTime flyStart = u.m.adventurePhaseStart;
  EXPECT_TRUE(advRadio(u.m));
  EXPECT_TRUE(advRadio(u.m));
  // Each radio message adds 5 s: 20 s plus 10 s ends near 30 s, so 29.9 s is still inside and 30.1
  // s is past it.
  u.until(flyStart - t0 + 29900ms);
  EXPECT_EQ(u.m.adventurePhase, 3);  // 20 s + 10 s not over yet
  u.forward(200ms);
  EXPECT_EQ(u.m.adventurePhase, 4);
  // Radio is refused once the UFO is returning.
  EXPECT_FALSE(advRadio(u.m));
}

TEST(Adventure, ThePostman) {
  advRun p(adventureKind::post);
  // The postman's walk-up ends between 3100 and 3300 ms.
  p.until(3100ms);
  EXPECT_EQ(p.m.adventurePhase, 0);
  p.until(3300ms);
  EXPECT_EQ(p.m.adventurePhase, 1);
  EXPECT_FALSE(onUfoTrip(p.m));
  p.until(15s);
  EXPECT_EQ(p.m.adventure, adventureKind::none);
  EXPECT_EQ(p.events, (std::vector<advEvent>{advEvent::postArrived, advEvent::letter, advEvent::postGone}));
}

TEST(Adventure, AutomaticUfoGates) {
  // Each case changes one fact of an otherwise clear set, so it shows that fact alone blocks the
  // UFO.
  const struct {
    const char* why;
    void (*change)(autoUfoFacts&);
    bool due;
  } cases[] = {
      {"all clear", [](autoUfoFacts&) {}, true},
      {"not yet", [](autoUfoFacts& f) { f.due = false; }, false},
      {"idle 60 s", [](autoUfoFacts& f) { f.idle = 60s; }, false},
      {"idle 59 s", [](autoUfoFacts& f) { f.idle = 59s; }, true},
      {"menu open", [](autoUfoFacts& f) { f.menuOpen = true; }, false},
      {"adventures off", [](autoUfoFacts& f) { f.noAdventures = true; }, false},
      {"power save", [](autoUfoFacts& f) { f.powerSave = true; }, false},
      {"mouse mode", [](autoUfoFacts& f) { f.mouseMode = true; }, false},
      {"walking", [](autoUfoFacts& f) { f.walking = true; }, false},
      {"held", [](autoUfoFacts& f) { f.held = true; }, false},
      {"flying", [](autoUfoFacts& f) { f.flying = true; }, false},
      {"at a team mate", [](autoUfoFacts& f) { f.awayAtMate = true; }, false},
      {"in the bin", [](autoUfoFacts& f) { f.binGag = true; }, false},
      {"a guest visits", [](autoUfoFacts& f) { f.guestVisiting = true; }, false},
      {"mascot off", [](autoUfoFacts& f) { f.mascotOff = true; }, false},
      {"a full-screen program in front", [](autoUfoFacts& f) { f.fullscreen = true; }, false},
  };
  for (auto& tc : cases) {
    autoUfoFacts f;
    tc.change(f);
    EXPECT_EQ(autoUfoDue(f), tc.due) << tc.why;
  }
}

TEST(Adventure, AwayNotesAndTheReturn) {
  awayBook b;
  // A note counts only after more than 300 s idle: 299 s is dropped, 301 s is kept.
  b.note("too early", 299s);
  for (int i = 1; i <= 13; i++) b.note("note " + std::to_string(i), 301s);
  // The book keeps the first 12 notes and drops any later ones, not the oldest.
  ASSERT_EQ(b.notes.size(), 12u);  // the 13th is dropped
  EXPECT_EQ(b.notes.front(), "note 1");
  EXPECT_EQ(b.notes.back(), "note 12");

  const struct {
    const char* why;
    std::vector<std::chrono::milliseconds> idles;
    bool notes, postAllowed;
    awayBook::back want;  // at the last frame
  } cases[] = {
      {"back after 11 min: the postman", {660s, 2s}, true, true, awayBook::back::post},
      {"back after 11 min in power save: the card at once", {660s, 2s}, true, false, awayBook::back::card},
      {"back without notes: nothing", {660s, 2s}, false, true, awayBook::back::none},
      {"away only 8 min: nothing yet", {480s, 2s}, true, true, awayBook::back::none},
      {"still idle 6 s after the absence", {660s, 6s}, true, true, awayBook::back::none},
      {"the return counts once", {660s, 2s, 1s}, true, true, awayBook::back::none},
  };
  for (auto& tc : cases) {
    awayBook w;
    // 400 s idle is past the 300 s limit, so this note is kept.
    if (tc.notes) w.note("Claude ist in x fertig geworden", 400s);
    awayBook::back got = awayBook::back::none;
    // step() runs once per idle sample; only the last answer is checked, so a return that counts
    // once yields none on the frame after it.
    for (auto idle : tc.idles) got = w.step(idle, tc.postAllowed);
    // Together the cases show that 660 s away counts and 480 s does not, and that the return shows
    // when idle falls to 2 s but not 6 s.
    EXPECT_EQ(got, tc.want) << tc.why;
  }
}

}  // namespace
