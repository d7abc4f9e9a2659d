// Emotions, the wave, seasonal decorations and the random events' start rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/clock.h"
#include "base/config.h"
#include "win/tables.h"
#include "look.h"
#include "mascot/deco.h"
#include "mascot/events.h"
#include "mascot/feelings.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/interact.h"
#include "pet/wire.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"

using testsupport::Canvas;
using namespace std::chrono_literals;

namespace {

// Tests how the mascot picks its emotion, how the timed emotion behaves against the steady and
// wall clocks, how the emotion bubble and the wave arm are drawn, how the seasonal decoration is
// chosen and drawn, and how the random mini events are started and run frame by frame. Most tests
// call free functions with configs, sessions and pending requests built by hand, then compare the
// returned name or the pixels read back from a Canvas. Several tests change shared globals:
// eventState, animTimerState, mascot, panelState, the injected clocks and the active
// configuration. They restore them through cfgScope, the EventTest fixture's SetUp and TearDown,
// or by resetting the clock hooks, so later tests see what was there before. now0 is a fixed wall
// time, so every "done N s ago" case gets the same age on each run.
Time now0() { return Time(std::chrono::seconds(1772618400)); }

// Every session gets the id "s". Callers that don't care how recent a session is leave Updated and
// WorkStart as empty Time values.
Session sess(Status st, Time updated = {}, Time workStart = {}) {
  Session s;
  s.ID = "s";
  s.Status = st;
  s.Updated = updated;
  s.WorkStart = workStart;
  return s;
}

// Only the tool name is set. That name is what decides between idea, question and alert in the
// cases below.
PendingRef req(const std::string& tool) {
  auto p = std::make_shared<Pending>();
  p->Tool = tool;
  return p;
}

// Each row gives the feelings switch, the mood, the sessions, the pending requests and the tired
// flag, and expects an emotion name, where "" means none. The rows pin the order of the rules. A
// plan behind a Bash request still gives "idea", but when AskUserQuestion comes first, "question"
// wins. "music" needs mood 3 and a session done 10 s ago; 20 s ago or mood 0 gives nothing.
TEST(Emotion, CurrentEmotionRules) {
  Config on = defaultConfig();
  on.animFeelings = true;
  Config off = on;
  off.animFeelings = false;
  Time t = now0();
  const struct {
    const char* what;
    const Config& c;
    int mood;
    std::vector<Session> sessions;
    std::vector<PendingRef> pending;
    bool tired;
    std::string want;
  } cases[] = {
      {"feelings off: a question in mood 2 is only an alert", off, 2, {}, {req("AskUserQuestion")}, false, "alert"},
      {"feelings off: mood 1 shows nothing", off, 1, {sess(stError)}, {}, true, ""},
      {"a plan behind another request still gives the idea", on, 2, {}, {req("Bash"), req("ExitPlanMode")}, false,
       "idea"},
      {"first of plan and question decides", on, 2, {}, {req("AskUserQuestion"), req("ExitPlanMode")}, false,
       "question"},
      {"any other request", on, 2, {}, {req("Edit")}, false, "alert"},
      {"a failed session in mood 1", on, 1, {sess(stWorking), sess(stError)}, {}, false, "angry"},
      {"needs you without request", on, 2, {sess(stPermission)}, {}, true, "alert"},
      {"tired", on, 1, {sess(stWorking)}, {}, true, "sweat"},
      {"done 10 s ago in mood 3", on, 3, {sess(stDone, t - 10s)}, {}, false, "music"},
      {"done 20 s ago", on, 3, {sess(stDone, t - 20s)}, {}, false, ""},
      {"done just now but mood 0", on, 0, {sess(stDone, t - 1s)}, {}, false, ""},
      {"nothing going on", on, 0, {sess(stReady)}, {}, false, ""},
  };
  // The same t is used to build the sessions and passed as now, so each session's age is exactly
  // the offset written in its row.
  for (const auto& c : cases)
    EXPECT_EQ(currentEmotionAt(c.c, c.mood, c.sessions, c.pending, c.tired, t), c.want) << c.what;
}

TEST(Emotion, TimedEmotionWinsForItsDurationWhateverTheSystemTimeDoes) {
  Config c = defaultConfig();
  // This is the steady instant at which the emotion is set. Each case then reads the steady clock
  // at s0 plus its offset.
  const steadyTime s0 = steadyTime(std::chrono::hours(100));
  // The timed emotion lasts 2 s of the steady clock; the system time set back or forward an hour
  // must neither keep it (and the animation timer) going nor cut it short.
  const struct {
    std::chrono::milliseconds steady;
    std::chrono::minutes wall;
    bool showing;
  } cases[] = {
      {1999ms, 0min, true}, {2s, 0min, false}, {1s, -60min, true}, {3s, -60min, false}, {1s, 60min, true},
  };
  std::vector<PendingRef> pending = {req("AskUserQuestion")};
  // Both clocks go back to the origin before setEmotion, so every 2 s window starts at s0. After
  // that, steady and wall time move apart. Example {3s, -60min}: the steady clock is past 2 s, so
  // "heart" has expired even though the wall clock went back an hour, and the pending
  // AskUserQuestion shows "question".
  for (const auto& k : cases) {
    setSteadyClock([&] { return s0; });
    setWallClock([] { return now0(); });
    setEmotion("heart", 2s);
    setSteadyClock([&] { return s0 + k.steady; });
    setWallClock([&] { return now0() + k.wall; });
    EXPECT_EQ(currentEmotionAt(c, 2, {}, pending, false, now0() + k.wall), k.showing ? "heart" : "question")
        << k.steady.count() << " ms, system time " << k.wall.count() << " min";
    // emotionShowing is given only a steady time, so the animation timer's view of the window
    // depends on the steady clock alone.
    EXPECT_EQ(emotionShowing(s0 + k.steady), k.showing);
  }
  // The injected clocks are cleared before the check that needs no held time.
  setSteadyClock(nullptr);
  setWallClock(nullptr);
  c.animFeelings = false;
  EXPECT_EQ(currentEmotionAt(c, 1, {}, pending, false, now0()), "") << "with feelings off even the timed one hides";
  // Clearing the timed emotion keeps "heart" from carrying over into later tests.
  setEmotion("", 0ms);
}

TEST(Emotion, BubbleBobsAndUnknownNamesDrawNothing) {
  const COLORREF bg = 0x203040, bubble = 0xF8FCFF;
  const int a = 3, x = 10, y = 60;
  // The bubble's top edge: frames 0 and 1 at y - 9a, frames 2 and 3 one pixel (half a unit) higher.
  const struct {
    int frame, top;
  } frames[] = {{0, y - 27}, {1, y - 27}, {2, y - 28}, {3, y - 28}, {4, y - 27}};
  for (const auto& f : frames) {
    Canvas cv(60, 80);
    cv.clear(bg);
    drawEmotion(cv.dc, x, y, a, "idea", f.frame);
    // With a = 3, 9 * a / 2 is 13 in integer division, so mid = 23, the column the test treats as
    // the bubble's middle.
    int mid = x + 9 * a / 2;
    EXPECT_EQ(cv.at(mid, f.top), bubble) << "frame " << f.frame;
    EXPECT_EQ(cv.at(mid, f.top - 1), bg) << "frame " << f.frame;
    // The tail sits one unit right of x, 9a below the bubble's top, and moves with the bob.
    EXPECT_EQ(cv.at(x + a, f.top + 9 * a), bubble) << "the tail, frame " << f.frame;
    // A single pixel inside the "idea" icon is compared with a fixed colour. It also moves up with
    // the bubble on frames 2 and 3.
    EXPECT_EQ(cv.at(x + 3 * a + 1, f.top + 2 * a + 1), COLORREF(0x3CCDFA)) << "the icon, frame " << f.frame;
  }
  Canvas cv(60, 80);
  cv.clear(bg);
  // An unknown name must leave the whole canvas as it was. The ASSERT stops at the first painted
  // pixel.
  drawEmotion(cv.dc, x, y, a, "nonsense", 0);
  for (int py = 0; py < 80; py++)
    for (int px = 0; px < 60; px++) ASSERT_EQ(cv.at(px, py), bg) << "nothing at all, not even the bubble";
}

TEST(Emotion, AlertTakesTheAttentionColour) {
  testsupport::cfgScope keep;  // the tests after this one see the configuration as it was
  Config c = paintkit::baseConfig();
  c.blinkColor = "blue";
  paintkit::useConfig(c);
  Canvas cv(60, 80);
  cv.clear(0);
  drawEmotion(cv.dc, 10, 60, 3, "alert", 0);
  // (23, 33) is the same icon point as in the bubble test. For "alert" it takes the configured
  // blink colour through blinkByKey.
  EXPECT_EQ(cv.at(10 + 13, 60 - 27), blinkByKey("blue"));
  c.blinkColor = "no such colour";
  paintkit::useConfig(c);
  drawEmotion(cv.dc, 10, 60, 3, "alert", 0);
  // A key missing from the table falls back to the first blinkTable entry instead of drawing
  // nothing.
  EXPECT_EQ(cv.at(10 + 13, 60 - 27), blinkTable.front().color);
}

// The arm switches between 1 and 2 every 180 ms. 1800000000180 is 360 × 5000000000 + 180, so the
// absolute millisecond count is taken modulo the 360 ms cycle and gives arm 2.
TEST(Emotion, WaveArm) {
  const struct {
    int64_t ms;
    int arm;
  } cases[] = {{0, 1}, {179, 1}, {180, 2}, {359, 2}, {360, 1}, {1800000000179, 1}, {1800000000180, 2}};
  for (const auto& c : cases) EXPECT_EQ(waveArm(c.ms), c.arm) << c.ms;
}

TEST(Emotion, EmotesWaveAndCheer) {
  wireMascotHooks();  // the heart sends the pet's hearts
  // The timer is reset first, so the checks below can only pass if emote turns it on.
  animTimerState.on = false;
  animTimerState.interval = 0;
  petFX fx;
  emote("nonsense");
  emoteFx(fx);
  EXPECT_EQ(fx.arm, 0) << "an unknown emote moves nothing";
  EXPECT_TRUE(animTimerState.on) << "but arms the animation timer";
  // Any emote, even an unknown one, runs the animation timer at a 33 ms interval.
  EXPECT_EQ(animTimerState.interval, 33);
  emote("wave");
  emoteFx(fx);
  EXPECT_TRUE(fx.arm == 1 || fx.arm == 2) << fx.arm;
  // heldClock freezes the steady clock, so happyUntil can be compared exactly with now plus the
  // heart's 2 s.
  testsupport::heldClock clock;
  emote("heart");
  EXPECT_EQ(mascot.happyUntil, clock.steady() + 2s);
}

// ---------------------------------------------------------------- seasons

std::tm day(int month, int mday, int hour = 12, int minute = 0) {
  // Fields that are not set (seconds, weekday, year day, DST flag) stay zero. Only month, day,
  // hour and minute change between cases.
  std::tm t{};
  // tm_year counts from 1900 and tm_mon counts from 0, which is why the month is lowered by one.
  t.tm_year = 126;
  t.tm_mon = month - 1;
  t.tm_mday = mday;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// The rows pin the season edges. Snow runs from December through the end of February and blossom
// from March through May. Fireflies show only in the evening from 30 June 20:00 through 31 August
// 4:59: 10 July at 21:00 gives fireflies, but at 12:00 it gives nothing. Leaves start on 15
// September at 0:00.
TEST(Season, AutoSeasonByDate) {
  const struct {
    std::tm t;
    const char* want;
  } cases[] = {
      {day(12, 1), "snow"},          {day(1, 15), "snow"},          {day(2, 28, 23), "snow"},
      {day(3, 1, 0), "blossom"},     {day(5, 31, 23), "blossom"},   {day(6, 1, 12), ""},
      {day(7, 10, 21), "fireflies"}, {day(7, 10, 12), ""},          {day(8, 31, 4, 59), "fireflies"},
      {day(8, 31, 5), ""},           {day(6, 30, 20), "fireflies"}, {day(6, 30, 19, 59), ""},
      {day(9, 1, 22), ""},           {day(9, 14, 23), ""},          {day(9, 15, 0), "leaves"},
      {day(11, 30, 12), "leaves"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(autoSeason(c.t), c.want) << c.t.tm_mon + 1 << "-" << c.t.tm_mday << " " << c.t.tm_hour << ":"
                                       << c.t.tm_min;
}

// A named mode such as "rain" forces that kind on any date. "off" gives none, and both "auto" and
// "" fall back to the date rule.
TEST(Season, SettingPicksTheKind) {
  Config c = defaultConfig();
  const struct {
    const char* mode;
    std::tm t;
    const char* want;
  } cases[] = {
      {"rain", day(7, 10, 12), "rain"}, {"rain", day(1, 1), "rain"}, {"off", day(1, 1), ""},
      {"auto", day(1, 1), "snow"},      {"", day(7, 10, 21), "fireflies"}, {"auto", day(7, 10, 12), ""},
  };
  for (const auto& k : cases) {
    c.seasonMode = k.mode;
    EXPECT_EQ(decoSeason(c, k.t), k.want) << k.mode;
  }
}

TEST(Season, PowerSaveEmptiesTheSky) {
  testsupport::cfgScope keep;  // the tests after this one see the configuration as it was
  Config c = paintkit::baseConfig();
  c.seasonMode = "stars";
  paintkit::useConfig(c);
  // The panel's frame: the kind synced, a step, the flakes' pixels.
  auto frame = [](const Config& c) {
    syncDeco(c);
    stepDeco(200, 100);
    std::vector<uint32_t> px(200 * 100, 0);
    drawDecoPx(px.data(), 200, 100, RECT{0, 0, 200, 100});
    return int(std::count_if(px.begin(), px.end(), [](uint32_t v) { return v != 0; }));
  };
  EXPECT_GT(frame(c), 0) << "stars shine";
  c.powerSave = true;
  paintkit::useConfig(c);
  // With powerSave set, the decoration reports itself inactive even though the mode is still
  // "stars".
  EXPECT_FALSE(decoActive());
  EXPECT_EQ(frame(c), 0) << "power save paints nothing";
}

TEST(Season, PreviewStarsAlternatePlusAndSquare) {
  // Preview stars with i mod 3 = 1 are single squares, the others pluses; the live ones only squares.
  const COLORREF bg = 0;
  for (int variant = 0; variant < 3; variant++) {
    Canvas cv(30, 30);
    cv.clear(bg);
    drawParticle(cv.dc, "stars", variant, 10, 10, 2, 0xC8F5FF, bg, 0, 1.0);
    // The size is 2, so a plus is recognised by lit pixels two left of and two above the centre. A
    // single square lights neither of them.
    bool plus = cv.at(8, 10) != bg && cv.at(10, 8) != bg;
    EXPECT_EQ(plus, variant % 2 == 0) << variant;
    // The centre pixel is lit for both shapes.
    EXPECT_NE(cv.at(10, 10), bg);
  }
}

// ---------------------------------------------------------------- events

struct EventTest : ::testing::Test {
  // Captured when the fixture is built, before any test moves it, so TearDown can restore the
  // schedule for later tests.
  steadyTime next0 = eventState.nextAt;
  void SetUp() override {
    wireMascotHooks();  // an event's hearts and coin count reach the pet
    // Each test starts with no event running, whatever an earlier test left behind.
    eventState.kind = miniEvent::none;
  }
  void TearDown() override {
    eventState.kind = miniEvent::none;
    eventState.nextAt = next0;
  }
};

// Answers the scripted values in order, then the last one again.
std::function<int64_t(int64_t)> script(std::vector<int64_t> values, std::vector<int64_t>* asked = nullptr) {
  // The index sits in a shared_ptr, so every copy of the returned function advances the same
  // counter.
  auto i = std::make_shared<size_t>(0);
  return [values, i, asked](int64_t n) {
    // The bound n of each draw is recorded, which lets tests check the order and the ranges of the
    // draws.
    if (asked) asked->push_back(n);
    int64_t v = values[std::min(*i, values.size() - 1)];
    ++*i;
    // Clamping to n - 1 keeps every answer inside 0..n-1. For example, 99 asked with bound 5
    // answers 4.
    return std::min(v, n - 1);
  };
}

// Each shut gate changes one of the five positional flags. A refused start returns none and leaves
// nextAt where it was.
TEST_F(EventTest, GateAndSpacing) {
  steadyTime t = steadyTime(std::chrono::hours(500000));
  eventGate open;
  const struct {
    const char* what;
    eventGate g;
  } shut[] = {
      {"random events off", {false, false, true, false, false}},
      {"power save", {true, true, true, false, false}},
      {"panel hidden", {true, false, false, false, false}},
      {"menu open", {true, false, true, true, false}},
      {"on a walk", {true, false, true, false, true}},
  };
  for (const auto& s : shut) {
    eventState.nextAt = t;
    EXPECT_EQ(startEventAt(s.g, t, 12, script({0})), miniEvent::none) << s.what;
    EXPECT_EQ(eventState.nextAt, t) << s.what << ": a refused start does not push the next time";
  }
  eventState.nextAt = t + 1s;
  EXPECT_EQ(startEventAt(open, t, 12, script({0})), miniEvent::none) << "not yet due";

  eventState.nextAt = t;
  std::vector<int64_t> asked;
  // The draws come in order with bounds 20, 3 and 2. The answers 19, 2 and 1 pick a 19 minute
  // extra wait, kind 2 (coin among the three daytime kinds) and a caught event. The next start is
  // then 10 + 19 = 29 minutes away.
  EXPECT_EQ(startEventAt(open, t, 12, script({19, 2, 1}, &asked)), miniEvent::coin);
  EXPECT_EQ(asked, (std::vector<int64_t>{20, 3, 2})) << "minutes, kind, catch: in that order";
  EXPECT_EQ(eventState.nextAt, t + 29min);
  EXPECT_EQ(eventState.start, t);
  EXPECT_TRUE(eventState.caught);
  EXPECT_FALSE(eventState.done);
  // An event is already running, so even an hour later nothing new starts.
  EXPECT_EQ(startEventAt(open, t + 1h, 12, script({0})), miniEvent::none) << "one event at a time";
  eventState.kind = miniEvent::none;
  EXPECT_EQ(startEventAt(open, t + 29min - 1s, 12, script({0})), miniEvent::none) << "at least ten minutes apart";
  // All draws answer 0, giving kind 0 (butterfly), no catch and the minimum spacing. 29 + 10 min
  // puts nextAt at t + 39min.
  EXPECT_EQ(startEventAt(open, t + 29min, 12, script({0, 0, 0})), miniEvent::butterfly);
  EXPECT_EQ(eventState.nextAt, t + 39min);
  EXPECT_FALSE(eventState.caught);
}

TEST_F(EventTest, StarsOnlyAtNight) {
  const struct {
    int hour;
    int64_t candidates;
  } cases[] = {{20, 3}, {21, 5}, {23, 5}, {0, 5}, {5, 5}, {6, 3}, {12, 3}};
  for (const auto& c : cases) {
    eventState.kind = miniEvent::none;
    eventState.nextAt = steadyTime{};
    std::vector<int64_t> asked;
    // eventGate{} is the default gate, which this test expects to let a start through. nextAt is
    // set to the empty steady time, so the event is always due. The answer 99 is clamped to the
    // last candidate: index 4 (star) when 5 are offered, index 2 (coin) when 3 are.
    miniEvent kind = startEventAt(eventGate{}, steadyTime(std::chrono::hours(1)), c.hour, script({0, 99, 0}, &asked));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], c.candidates) << c.hour << ":00";
    EXPECT_EQ(kind, c.candidates == 5 ? miniEvent::star : miniEvent::coin) << c.hour << ":00";
  }
}

// An event whose panel is hidden can never be painted to its end: it ends with the panel.
TEST_F(EventTest, HidingThePanelEndsTheEvent) {
  // The panel's visibility is saved here and restored after the loop so later tests see it
  // unchanged.
  bool wasVisible = panelState.visible;
  for (miniEvent kind : {miniEvent::butterfly, miniEvent::coin, miniEvent::star}) {
    panelState.visible = true;
    eventState.kind = kind;
    eventState.start = steadyNow();
    // With the panel shown, maybeEvent keeps the just-started event alive.
    maybeEvent();
    EXPECT_TRUE(eventShown()) << miniEventName(kind) << ": runs on while the panel shows";
    panelState.visible = false;
    maybeEvent();
    EXPECT_FALSE(eventShown()) << miniEventName(kind) << ": no longer keeps the animation timer going";
  }
  panelState.visible = wasVisible;
}

// The running event seen from the panel: each reaction happens once, each event ends on time.
TEST_F(EventTest, ReactionsHappenOnceAndEventsEnd) {
  // A scale of 1 keeps event positions in plain pixels.
  dpiScale = 1.0;
  mascotRect = RECT{80, 40, 120, 76};  // centre x 100
  const int w = 380, h = 200;
  // The start is backdated, so drawEvent sees the given elapsed time without the test waiting.
  // done is reset to false, so each step's reaction can be observed.
  auto startAgo = [](miniEvent kind, std::chrono::milliseconds ago, bool caught) {
    eventState.kind = kind;
    eventState.start = steadyNow() - ago;
    eventState.caught = caught;
    eventState.done = false;
  };
  // The canvas is cleared to 0, so the count is the number of pixels the event painted on this
  // frame.
  auto paintedPixels = [&] {
    Canvas cv(w, h);
    cv.clear(0);
    drawEvent(cv.dc, w, h);
    int n = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) n += cv.at(x, y) != 0;
    return n;
  };

  // A missed butterfly far left of the mascot has not reacted yet; passing the mascot it does, once.
  startAgo(miniEvent::butterfly, 300ms, false);
  EXPECT_GT(paintedPixels(), 0);
  EXPECT_FALSE(eventState.done);
  startAgo(miniEvent::butterfly, 1700ms, false);
  paintedPixels();
  EXPECT_TRUE(eventState.done) << "a butterfly that is not caught still greets once";
  // The hop time is recorded after the first reaction. A repaint must not change it.
  auto hop = mascot.hopAt;
  paintedPixels();
  EXPECT_EQ(mascot.hopAt, hop) << "no second hop";
  // Past its 6 s length the event clears itself and paints nothing, even if caught.
  startAgo(miniEvent::butterfly, 6100ms, true);
  EXPECT_EQ(paintedPixels(), 0);
  EXPECT_EQ(eventState.kind, miniEvent::none) << "over after 6 s";

  // The coin spins above the head, then is gone with one reaction however often the panel repaints.
  startAgo(miniEvent::coin, 500ms, false);
  EXPECT_GT(paintedPixels(), 0);
  EXPECT_FALSE(eventState.done);
  // At 1500 ms the coin has been taken: it is no longer drawn and its one reaction has fired.
  startAgo(miniEvent::coin, 1500ms, false);
  EXPECT_EQ(paintedPixels(), 0);
  EXPECT_TRUE(eventState.done);
  hop = mascot.hopAt;
  auto happy = mascot.happyUntil;
  // Five more repaints must neither hop again nor extend the happy time.
  for (int i = 0; i < 5; i++) paintedPixels();
  EXPECT_EQ(mascot.hopAt, hop);
  EXPECT_EQ(mascot.happyUntil, happy);
  EXPECT_EQ(eventState.kind, miniEvent::coin) << "still running until 2.4 s";
  // At 2.5 s the coin event is past its 2.4 s end and is cleared.
  startAgo(miniEvent::coin, 2500ms, false);
  paintedPixels();
  EXPECT_EQ(eventState.kind, miniEvent::none);

  // The shooting star shows for 1.2 s and the event lasts 3.2 s.
  startAgo(miniEvent::star, 200ms, false);
  EXPECT_GT(paintedPixels(), 0);
  EXPECT_FALSE(eventState.done);
  // At 2 s the star is no longer drawn and its reaction has fired, but the event keeps running
  // until 3.2 s.
  startAgo(miniEvent::star, 2000ms, false);
  EXPECT_EQ(paintedPixels(), 0);
  EXPECT_TRUE(eventState.done);
  EXPECT_EQ(eventState.kind, miniEvent::star);
  startAgo(miniEvent::star, 3300ms, false);
  paintedPixels();
  EXPECT_EQ(eventState.kind, miniEvent::none);
}

}  // namespace
