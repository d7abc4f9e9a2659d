// The weekly recap: the last Monday-to-Sunday week summed up from the diary days, the mascot's
// announcement once a week, and the notebook card that can be copied as text or as a picture.
#pragma once
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "hub/diary.h"
#include "kit/widgets.h"

struct Config;

// The figures of one week.
struct recapData {
  std::chrono::year_month_day From{}, To{};  // the week's Monday and Sunday
  int64_t Pets = 0, Throws = 0, Items = 0, Tricks = 0, WheelWins = 0, Streak = 0;
  std::string BestDay;  // "" when no day was active
  int64_t BestN = 0, XP = 0, Coins = 0, Active = 0;
  bool empty() const { return Active == 0; }
};

// The Sunday on or before that date.
std::chrono::year_month_day recapEndDay(std::chrono::year_month_day d);
// Local midnight starting the last Sunday on or before t.
wallTime recapEnd(wallTime t);
// A date as "YYYY-MM-DD", as the diary's days and the week key are written.
std::string dayKey(std::chrono::year_month_day d);
// The week ending on that Sunday, summed over the days inside it; a tie keeps the day listed first.
recapData recapCompute(const std::vector<diaryDay>& days, std::chrono::year_month_day weekEnd);
recapData recapCompute(const std::vector<diaryDay>& days, wallTime weekEnd);
// "03.03. – 09.03." or "3 Mar – 9 Mar".
std::string recapRange(const recapData& d);
// The best day's weekday name, "–" when there is none, the text itself when it is no date.
std::string recapBestDay(const recapData& d);
// The recap as plain text for sharing.
std::string recapText(const std::string& name, const recapData& d);

// What the announcement check knows when it runs; the conditions are asked in this order.
struct recapFacts {
  bool gameOn = true, hasState = true, tourDone = true, tourRunning = false;
  std::string shown, key;  // recapShown and this week's key
  bool menuOpen = false, signUp = false, speaking = false;
  bool overlayShown = true, petMode = false;
  std::chrono::milliseconds idle{0};
  bool held = false, flying = false, walking = false, withUfo = false, awayAtMate = false;
  bool diaryEmpty = false;
  std::string diaryDay, today;  // the local date of the diary's load and today's
  std::optional<steadyTime> reloadAt;
  steadyTime now{};
};
enum class recapStep { none, reload, ready };
// Whether to wait, to ask for today's diary, or to go on (full screen aside).
recapStep recapDecide(const recapFacts& f);
// Every 30 s from the feature tick: announces a finished week once.
void recapCheck();
// Forgets when the check last asked for a diary (tests).
void resetRecapCheck();

// The card at the top of the diary tab, with its two copy buttons; nothing for a quiet week.
void hubRecapCard(pagePainter& p, const std::vector<diaryDay>& days);
// Draws the card into the rectangle.
void drawRecapCard(HDC dc, int l, int t, int r, int b, const recapData& d, const Config& c);
// Puts the card as a 32-bit picture (CF_DIB) on the clipboard; false when anything failed.
bool copyRecapImage(const recapData& d);
