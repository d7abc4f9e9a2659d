// The weekly recap: the week's end by the calendar (a week across a change of daylight saving
// time too), the sums of the days inside it, the shared text, the announcement check's conditions,
// run against the fake game service, and the card copied as a picture read back from the clipboard, also when setting it fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "base/config.h"
#include "game/adventure.h"
#include "play/funapi.h"
#include "support/playenv.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "overlay/menu.h"
#include "overlay/ui.h"
#include "support/heldclock.h"
#include "base/i18n.h"
#include "win/clipboard.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/win32.h"
#include "hub/recap.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/pngio.h"
#include "support/support.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Builds a chrono calendar date from plain numbers, for the inputs and expected values of the week
// helpers.
year_month_day ymd(int y, unsigned m, unsigned d) { return year_month_day{year(y), month(m), day(d)}; }

// Makes a diary day with only its key and counters set. The other fields keep their defaults, and
// each test fills in what its case needs.
diaryDay dayOf(const char* key, std::map<std::string, int64_t> counts = {}) {
  diaryDay d;
  d.day = key;
  d.counts = std::move(counts);
  return d;
}

// recapEndDay maps any date to the Sunday on or before it, so a week runs from Monday to that
// Sunday.
TEST(Recap, TheWeekEndsOnTheLastSundayOnOrBefore) {
  struct row {
    year_month_day in, want;
  } rows[] = {
      {ymd(2026, 12, 13), ymd(2026, 12, 13)},  // a Sunday is its own week's end
      {ymd(2026, 12, 14), ymd(2026, 12, 13)},  // Monday: the day before
      {ymd(2026, 12, 19), ymd(2026, 12, 13)},  // Saturday: six days back
      {ymd(2027, 1, 2), ymd(2026, 12, 27)},    // across the year
      {ymd(2024, 3, 1), ymd(2024, 2, 25)},     // across a leap February
  };
  for (const auto& r : rows) EXPECT_EQ(recapEndDay(r.in), r.want) << dayKey(r.in);
}

// In a zone with daylight saving the week's days are not all 24 hours long: counting back in
// seconds would land an hour off midnight.
TEST(Recap, TheWeeksEndIsLocalMidnightAcrossDaylightSaving) {
  // The old TZ is saved so it can be restored at the end. When TZ is unset it is kept as an empty
  // string.
  std::string before = getenv("TZ") ? getenv("TZ") : "";
  // A POSIX zone string with daylight saving, so the weeks below contain one 23- or 25-hour day.
  // _tzset makes the C runtime read it again.
  _putenv_s("TZ", "PST8PDT");
  _tzset();
  struct row {
    int y, m, d, h;  // a local time
    int wantDay, wantMon;
  } rows[] = {
      {2026, 3, 14, 12, 8, 3},   // the week after the change to summer time
      {2026, 3, 8, 23, 8, 3},    // the day of the change itself
      {2026, 11, 7, 12, 1, 11},  // the week of the change back
      {2026, 11, 1, 22, 1, 11},
  };
  for (const auto& r : rows) {
    tm lt{};
    lt.tm_year = r.y - 1900;
    lt.tm_mon = r.m - 1;
    lt.tm_mday = r.d;
    lt.tm_hour = r.h;
    // With tm_isdst at -1, mktime works out whether daylight saving applies at that local time, so
    // the input instant is right on both sides of the change.
    lt.tm_isdst = -1;
    // recapEnd takes and returns an instant. The result is turned back into local time to check
    // that it is Sunday at 00:00.
    wallTime end = recapEnd(system_clock::from_time_t(mktime(&lt)));
    time_t t = system_clock::to_time_t(end);
    tm got{};
    localtime_s(&got, &t);
    EXPECT_EQ(got.tm_hour, 0) << r.m << "/" << r.d;
    EXPECT_EQ(got.tm_min, 0);
    EXPECT_EQ(got.tm_wday, 0);
    EXPECT_EQ(got.tm_mday, r.wantDay) << r.m << "/" << r.d;
    EXPECT_EQ(got.tm_mon + 1, r.wantMon);
  }
  _putenv_s("TZ", before.c_str());
  _tzset();
}

TEST(Recap, TheWeeksFiguresFromItsDaysOnly) {
  diaryDay mon = dayOf("2026-12-07", {{"pet", 4}, {"throw", 1}});
  mon.xp = 30;
  mon.coins = 5;
  mon.streak = 3;
  diaryDay wheelOnly = dayOf("2026-12-09");
  wheelOnly.wheel = "coins:10";
  wheelOnly.streak = 5;
  diaryDay emptyWheel = dayOf("2026-12-10");
  emptyWheel.wheel = "";
  diaryDay sun = dayOf("2026-12-13", {{"feed", 2}});
  sun.items = {"head:a", "neck:b"};
  sun.tricks = {"wave"};
  sun.xp = 12;
  diaryDay tie = dayOf("2026-12-12", {{"pet", 5}});  // as active as Sunday, but listed after it
  diaryDay before = dayOf("2026-12-06", {{"pet", 100}});
  diaryDay after = dayOf("2026-12-14", {{"pet", 100}});

  // The days are out of order and include one before and one after the week. Only the days from
  // the Monday six days before the given Sunday up to that Sunday count. Pets are 4 + 5 = 9, XP is
  // 30 + 12 = 42, and the streak is the highest value of 3 and 5, not their sum.
  recapData d = recapCompute({after, sun, tie, emptyWheel, wheelOnly, mon, before}, ymd(2026, 12, 13));
  EXPECT_EQ(d.From, ymd(2026, 12, 7));
  EXPECT_EQ(d.To, ymd(2026, 12, 13));
  EXPECT_EQ(d.Pets, 9);
  EXPECT_EQ(d.Throws, 1);
  EXPECT_EQ(d.Items, 2);
  EXPECT_EQ(d.Tricks, 1);
  EXPECT_EQ(d.WheelWins, 1) << "an empty wheel text is no win";
  EXPECT_EQ(d.Streak, 5);
  EXPECT_EQ(d.XP, 42);
  EXPECT_EQ(d.Coins, 5);
  EXPECT_EQ(d.Active, 4) << "the day with an empty wheel text did nothing";
  // Sunday's 2 feeds, 2 items and 1 trick make 5, the same as Saturday's 5 pets and Monday's 4
  // pets plus 1 throw. Sunday comes first in the list, so it is kept.
  EXPECT_EQ(d.BestDay, "2026-12-13") << "a tie keeps the day listed first";
  EXPECT_EQ(d.BestN, 5);

  recapData one = recapCompute({wheelOnly}, ymd(2026, 12, 13));
  EXPECT_EQ(one.BestN, 1) << "a wheel win alone is one action";
  EXPECT_FALSE(one.empty());
  // A week made only of days outside its range and a day with an empty wheel text counts as empty.
  EXPECT_TRUE(recapCompute({emptyWheel, before, after}, ymd(2026, 12, 13)).empty());
}

TEST(Recap, TheTextToShare) {
  setUiLanguage("de");
  diaryDay a = dayOf("2026-12-09", {{"pet", 12}, {"throw", 3}});
  a.items = {"head:a"};
  a.wheel = "joker";
  a.streak = 6;
  a.xp = 120;
  a.coins = 45;
  recapData d = recapCompute({a}, ymd(2026, 12, 13));
  // The first argument appears in the heading as given, so "%s" stays in the text and is not used
  // as a format. The range shows Monday to Sunday of the week.
  EXPECT_EQ(recapText("Flausch %s", d),
            "📔 Wochen-Rückblick von Flausch %s (07.12. – 13.12.)\n\n"
            "🤗 Streicheleinheiten: 12\n"
            "🚀 Würfe: 3\n"
            "🎁 Neue Teile: 1\n"
            "🤸 Tricks gelernt: 0\n"
            "🎡 Glücksrad-Gewinne: 1\n"
            "🔥 Serie (Tage): 6\n"
            "⭐ Bester Tag: Mittwoch\n"
            "\n+120 XP · +45 🪙\n");

  struct row {
    const char* best;
    const char* de;
    const char* en;
  } rows[] = {{"2026-12-09", "Mittwoch", "Wednesday"}, {"", "–", "–"}, {"gestern", "gestern", "gestern"}};
  for (const auto& r : rows) {
    recapData x = d;
    x.BestDay = r.best;
    setUiLanguage("de");
    EXPECT_EQ(recapBestDay(x), r.de);
    setUiLanguage("en");
    EXPECT_EQ(recapBestDay(x), r.en);
  }
  // With no days at all the range is still formed. This week crosses the turn of the year, and its
  // format depends on the language.
  recapData y = recapCompute({}, ymd(2027, 1, 3));
  setUiLanguage("en");
  EXPECT_EQ(recapRange(y), "28 Dec – 3 Jan");
  setUiLanguage("de");
  EXPECT_EQ(recapRange(y), "28.12. – 03.01.");
}

TEST(Recap, TheAnnouncementWaitsForAQuietMomentAndTodaysDiary) {
  steadyTime now = steadyNow();
  // ok is a starting point where every condition holds. Each row changes one or two fields and
  // names the step expected.
  recapFacts ok;
  // shown is the key of the last week handled and key is this week's key. They differ, so the week
  // is still open. A diary day equal to today means today's diary is loaded.
  ok.shown = "2026-12-06";
  ok.key = "2026-12-13";
  ok.diaryDay = ok.today = "2026-12-14";
  ok.now = now;
  struct row {
    const char* why;
    void (*change)(recapFacts&);
    recapStep want;
  } rows[] = {
      {"all conditions hold", [](recapFacts&) {}, recapStep::ready},
      {"game off", [](recapFacts& f) { f.gameOn = false; }, recapStep::none},
      {"no play state", [](recapFacts& f) { f.hasState = false; }, recapStep::none},
      {"tour not ended", [](recapFacts& f) { f.tourDone = false; }, recapStep::none},
      {"tour running", [](recapFacts& f) { f.tourRunning = true; }, recapStep::none},
      {"week handled", [](recapFacts& f) { f.shown = f.key; }, recapStep::none},
      {"menu open", [](recapFacts& f) { f.menuOpen = true; }, recapStep::none},
      {"a sign", [](recapFacts& f) { f.signUp = true; }, recapStep::none},
      {"talking", [](recapFacts& f) { f.speaking = true; }, recapStep::none},
      {"not on screen", [](recapFacts& f) { f.overlayShown = false; }, recapStep::none},
      {"pet mode shows it", [](recapFacts& f) { f.overlayShown = false, f.petMode = true; }, recapStep::ready},
      {"idle 120 s is still here", [](recapFacts& f) { f.idle = 120s; }, recapStep::ready},
      {"idle over 120 s", [](recapFacts& f) { f.idle = 120001ms; }, recapStep::none},
      {"held", [](recapFacts& f) { f.held = true; }, recapStep::none},
      {"flying", [](recapFacts& f) { f.flying = true; }, recapStep::none},
      {"walking", [](recapFacts& f) { f.walking = true; }, recapStep::none},
      {"on the UFO", [](recapFacts& f) { f.withUfo = true; }, recapStep::none},
      {"at a mate's", [](recapFacts& f) { f.awayAtMate = true; }, recapStep::none},
      {"no diary yet", [](recapFacts& f) { f.diaryEmpty = true; }, recapStep::reload},
      {"yesterday's diary", [](recapFacts& f) { f.diaryDay = "2026-12-13"; }, recapStep::reload},
      {"asked 600 s ago", [](recapFacts& f) { f.diaryDay = "", f.reloadAt = f.now - 600s; }, recapStep::none},
      {"asked 601 s ago", [](recapFacts& f) { f.diaryDay = "", f.reloadAt = f.now - 601s; }, recapStep::reload},
      {"asked, and today's diary came", [](recapFacts& f) { f.reloadAt = f.now - 5s; }, recapStep::ready},
      {"idle wins over a reload", [](recapFacts& f) { f.diaryEmpty = true, f.idle = 200s; }, recapStep::none},
  };
  // Each row starts from a fresh copy of ok, so the changes of one row do not carry into the next.
  for (const auto& r : rows) {
    recapFacts f = ok;
    r.change(f);
    EXPECT_EQ(recapDecide(f), r.want) << r.why;
  }
}

// Uses a hidden window as both clipboard owner and msgHwnd, and resets the config to defaults
// under cfgMu. TearDown restores the old msgHwnd and the real clipboard setter.
class RecapClipboard : public ::testing::Test {
 protected:
  HWND owner = nullptr, keep = nullptr;
  void SetUp() override {
    dpiScale = 1.0;
    makeSettingsFonts();
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    // A 1 × 1 popup STATIC window that is never shown. It gives OpenClipboard and the clipboard
    // helpers a window of their own.
    owner = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    keep = msgHwnd;
    // The old msgHwnd is kept so TearDown can put it back.
    msgHwnd = owner;
  }
  void TearDown() override {
    // The setter override goes first, so later tests set the clipboard through the normal call
    // again.
    setClipboardSetter(nullptr);
    msgHwnd = keep;
    DestroyWindow(owner);
  }
  // A fixed week: one Wednesday with 12 pets, 3 throws and a 6-day streak, ending on that week's
  // Sunday.
  static recapData week() {
    diaryDay a = dayOf("2026-12-09", {{"pet", 12}, {"throw", 3}});
    a.streak = 6;
    return recapCompute({a}, ymd(2026, 12, 13));
  }
  // The CF_DIB on the clipboard, header and pixels.
  std::vector<uint8_t> dib() {
    std::vector<uint8_t> out;
    if (!OpenClipboard(owner)) return out;
    if (HANDLE h = GetClipboardData(CF_DIB)) {
      if (auto* p = (const uint8_t*)GlobalLock(h)) {
        out.assign(p, p + GlobalSize(h));
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
    return out;
  }
};

TEST_F(RecapClipboard, ThePictureIsTheCardOnWhiteAtTheScaledSize) {
  for (double scale : {1.0, 1.5}) {
    dpiScale = scale;
    makeSettingsFonts();
    ASSERT_TRUE(copyRecapImage(week()));
    std::vector<uint8_t> got = dib();
    ASSERT_GE(got.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER h;
    memcpy(&h, got.data(), sizeof h);
    // The picture is the card's 620 × 236 scaled and rounded: 930 × 354 at 1.5.
    int W = int(620 * scale + 0.5), H = int(236 * scale + 0.5);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, W);
    // A positive height marks rows stored bottom-up, which is why at() below flips y.
    EXPECT_EQ(h.biHeight, H) << "rows bottom-up";
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(h.biSizeImage, DWORD(W * H * 4));
    ASSERT_EQ(got.size(), 40u + size_t(W) * H * 4);
    const uint8_t* px = got.data() + 40;
    bool opaque = true;
    // Byte 3 of each 4-byte pixel is alpha, and every pixel must be fully opaque.
    for (size_t i = 3; i < size_t(W) * H * 4; i += 4) opaque = opaque && px[i] == 255;
    EXPECT_TRUE(opaque);
    auto at = [&](int x, int y) {  // 0xRRGGBB of a top-down position
      // Row H - 1 - y is the top-down row y. Each pixel is stored as blue, green, red, alpha, so
      // the bytes are put back together as 0xRRGGBB.
      const uint8_t* p = px + (size_t(H - 1 - y) * W + x) * 4;
      return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(at(0, 0), 0xFFFFFFu) << "white in the stepped corner";
    EXPECT_EQ(at(W / 2, 0), 0x6E4428u) << "the frame's dark brown";
    EXPECT_EQ(at(W - sc(20), H - sc(12)), 0xFFF6DEu) << "the cream paper";
  }
  // At scale 1 the card is drawn onto a white canvas and written as a PNG under the build path.
  // Only the success of the write is checked.
  dpiScale = 1.0;
  makeSettingsFonts();
  testsupport::Canvas canvas(620, 236);
  canvas.clear(0xFFFFFF);
  drawRecapCard(canvas.dc, 0, 0, 620, 236, week(), getCfg());
  EXPECT_TRUE(pngio::write(testsupport::buildPath("hub_recap.png"), canvas.w, canvas.h, canvas.rgba()));
}

TEST_F(RecapClipboard, AFailedCopyKeepsWhatTheUserHad) {
  // Text is placed first so the test can check what survives a failed copy.
  ASSERT_TRUE(setClipboardText(owner, "mein Text"));
  // From here on every clipboard set returns null, so both the picture copy and a text set fail.
  setClipboardSetter([](UINT, HANDLE) -> HANDLE { return nullptr; });
  EXPECT_FALSE(copyRecapImage(week())) << "the failure is reported";
  EXPECT_FALSE(setClipboardText(owner, "neu"));
  setClipboardSetter(nullptr);
  // After the real setter is restored, the earlier text is still there and no picture was added,
  // so the failed copy did not empty the clipboard.
  EXPECT_EQ(clipboardText(owner), "mein Text");
  EXPECT_TRUE(dib().empty());
}

// The check itself on a held clock, against the fake game service: it asks for the diary only
// while the user is at the computer, announces a week once, and asks for a stale diary again only
// after ten minutes.
class RecapCheck : public PlayEnv {
 protected:
  // The idle time returned by the hook installed in SetUp. Tests set it to put the user at the
  // computer or away from it.
  milliseconds idle{0};
  void SetUp() override {
    PlayEnv::SetUp();
    resetDiary();
    resetRecapCheck();
    setIdleForTests([this] { return idle; });
    panelState.visible = true;
    // What earlier tests of this program may leave behind: work handed to the GUI thread (a watered
    // plant's line), an open menu, a sign, a mascot on the move.
    runGUIQueue();
    speech.signUntil = {};
    menuState.open = false;
    mascot.activity = mascotActivity::home;
    mascot.awayAt.clear();
    speech.until = {};
    // The lock is held to the end of SetUp while a play state and an ended tour are written into
    // the config.
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(nlohmann::json{{"level", 3}});
    cfg.tourState = "done";
  }
  void TearDown() override {
    // Waits for any diary request to come back and runs its queued reply here, before the diary
    // and check state are reset.
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("diary"); }));
    runGUIQueue();
    setIdleForTests(nullptr);
    panelState.visible = false;
    speech.until = {};
    speech.text.clear();
    resetDiary();
    resetRecapCheck();
    PlayEnv::TearDown();
  }
  // The diary requests sent so far, once the last one has come back.
  size_t diaryCalls() {
    // A reply is applied on the GUI thread, so the queue is run after the wait to have the reply
    // processed before the calls are counted.
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("diary"); }));
    runGUIQueue();
    return svc.calls("diary").size();
  }
};

TEST_F(RecapCheck, AsksForTodaysDiaryAtMostEveryTenMinutesAndAnnouncesOnce) {
  // The check runs on a Friday, so the week it looks at ends on the Sunday before. The diary holds
  // a day from that week.
  testsupport::heldClock clock(steadyNow(), system_clock::from_time_t(1800000000));  // Friday 2027-01-15
  svc.setDiary(nlohmann::json::array({{{"day", "2027-01-08"}, {"counts", {{"pet", 3}}}}}));
  // 121 s is over the 120 s limit, so the user counts as away and no diary is asked for.
  idle = 121s;
  recapCheck();
  EXPECT_EQ(diaryCalls(), 0u) << "the user is away";
  idle = 30s;
  // With the user present and no diary loaded, the check asks for it.
  recapCheck();
  EXPECT_EQ(diaryCalls(), 1u) << "no diary yet";
  // The second check finds the diary loaded, marks the week as handled and makes the mascot speak.
  recapCheck();
  EXPECT_EQ(getCfg().recapShown, "2027-01-10") << "the week up to last Sunday is handled";
  EXPECT_GT(speech.until, clock.steady()) << "and announced";
  speech.until = {};
  // recapShown now equals this week's key, so a further check neither asks for the diary nor
  // speaks.
  recapCheck();
  EXPECT_EQ(diaryCalls(), 1u);
  EXPECT_EQ(speech.until, steadyTime{}) << "once a week";

  // A day later the diary is yesterday's, and the service fails: asked again after 600 s only.
  clock.advance(24h);
  {
    // Clearing recapShown makes the week unhandled again, so the next check goes on to the diary.
    std::lock_guard lk(cfgMu);
    cfg.recapShown.clear();
  }
  // Both of the next two diary requests get a 500 reply.
  svc.queue("diary", fakes::FakeReply::json(500, R"({"error":"Wartung"})"));
  svc.queue("diary", fakes::FakeReply::json(500, R"({"error":"Wartung"})"));
  // After the day's advance the loaded diary is yesterday's, so the check asks again: the second
  // call.
  recapCheck();
  EXPECT_EQ(diaryCalls(), 2u);
  // Exactly 600 s after the last request no new call is made. One second later the third call goes
  // out, so the wait must be longer than 600 s.
  clock.advance(600s);
  recapCheck();
  EXPECT_EQ(diaryCalls(), 2u) << "asked 600 s ago";
  clock.advance(1s);
  recapCheck();
  EXPECT_EQ(diaryCalls(), 3u);
  // Both requests failed, so the diary is still yesterday's and the week is not marked as handled.
  EXPECT_TRUE(getCfg().recapShown.empty()) << "nothing is announced from yesterday's diary";
}

}  // namespace
