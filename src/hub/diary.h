// The pet's diary of the last two weeks: the days as the game service sends them, their cache, the
// sentences a day reads as, its headings and the diary tab drawn as a book.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/clock.h"
#include "kit/widgets.h"

// One day of the diary, read by type from the service's reply.
struct diaryDay {
  std::string day;  // "2025-03-05"
  std::map<std::string, int64_t> counts;
  int64_t xp = 0, coins = 0, level = 0, streak = 0;
  std::vector<std::string> items;
  std::optional<std::string> wheel;  // none: no wheel win that day
  int64_t events = 0, gold = 0;
  std::vector<std::string> tricks;
  bool chest = false;
  int64_t friends = 0;
};

// The cache of the last load, guarded by diaryMu: the days in the order received, when they came
// and the error of the last failed load ("" after a success). Replaced as a whole, never edited.
extern std::mutex diaryMu;
struct diaryCache {
  std::vector<diaryDay> days;
  std::optional<wallTime> at;
  std::string err;
};
// A copy taken under diaryMu.
diaryCache diarySnapshot();
// Empties the cache (tests).
void resetDiary();

// Asks the service for the last 14 days unless the cache is fresh (days, loaded within 120 s).
void loadDiary(bool force);
// The reply's days; none when the body is no readable diary.
std::optional<std::vector<diaryDay>> decodeDiary(const std::string& body);
// What a reply and a failure do to the cache (GUI thread).
void diaryLoaded(const std::string& body);
void diaryFailed(const std::string& error);

// The day's sentences, always the same for the same day.
std::vector<std::string> diaryText(const diaryDay& d);
// The calendar date of a day text "YYYY-MM-DD"; none when it is no date.
std::optional<std::chrono::year_month_day> dayDate(const std::string& day);
// "Mittwoch, 05.03." or "Wednesday, 5 March"; the text itself when it is no date.
std::string diaryDate(const std::string& day);
// The whole diary as plain text.
std::string diaryAll(const std::vector<diaryDay>& days);

// The spread shown (two days each, 0 = the newest); lives as long as the process.
extern int diaryPage;
// The diary tab of the collection page.
void hubDiary(pagePainter& p);
