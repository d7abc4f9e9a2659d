// The shop sign: once a day the mascot points to what is new in the shop; and the thanks for the
// launch gift.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/panel.h"

struct Config;

// Today's local date as "YYYY-MM-DD".
std::string todayKey();
// Catalogue items marked new, sold for coins, not secret, not seen when the shop was last opened
// and not owned; catalogue order.
std::vector<std::string> shopNewItems(const Config& c);
// Today's daily offers' ids joined with ",": the play state's, else the catalogue's, else "".
std::string shopDailyKey(const Config& c);

// What the check knows at the moment it runs.
struct shopSignFacts {
  bool off = false, gameOn = true;
  std::string signDay, today;
  bool tourRecorded = true;
  int tourStep = 0;
  int64_t ticks = 0;
  bool catalog = true;
  bool menuOpen = false, signUp = false, held = false, withUfo = false, awayAtMate = false, speaking = false;
  bool panelShown = true, petMode = false;
  std::chrono::milliseconds idle{0};
  bool hubVisible = false, newsShowing = false;
  int newItems = 0;
  bool dailyNews = false;
};
// Whether the sign is due now (before the 60 s retry and the full-screen test).
bool shopSignDue(const shopSignFacts& f);
// The sign's line: daily offers, one new item or n of them.
std::string shopSignText(int newItems);
// The daily offers are news: the shop was not opened today and today's offers are others.
bool shopDailyIsNews(const Config& c, const std::string& today, const std::string& dailyKey);

// Every 10 s from the tick: shows the sign when due.
void shopSignCheck();
// The hub's shop page is shown: its new items and today's offers count as seen.
void shopMarkSeen();
// The sign's click and the menu row: opens the hub's shop.
void openShopFromSign();
// The sign is up until then (zero when down).
extern std::chrono::steady_clock::time_point shopSignUntil;

// While the sign shows: one row that opens the hub's shop; otherwise none.
std::vector<mItem> shopSignMenuItems();

// An item reward that is the launch gift (by its id or its text).
bool isLaunchGift(const std::string& kind, int64_t n, const std::string& id, const std::string& text);
// Thanks for the launch gift: the hub's overlay now, the mascot's thanks 4.2 s later.
void launchGiftThanks(const std::string& id, const std::string& name);
