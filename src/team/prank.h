// Pranks between team mates: two black-screen tokens a month to send, and the black window that a
// received prank shows over every monitor for 15 s.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "kit/menu.h"

struct Config;
struct teamLook;
struct teamMember;

LRESULT CALLBACK prankWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createPrankWindow();
// Shows the next queued prank unless one is still on screen or the minute's pause after the last
// one has not passed (a timer then tries again).
void startPrank();

// The month of prankMonth ("2026-12", local time), and the tokens left in it (0..2).
std::string thisMonth();
std::string thisMonthAt(wallTime now);
int prankLeft();
int prankLeftOf(const Config& c, const std::string& month);
// The first of next month ("01.01."), and the time until it ("%d T %d Std" / "%d Std %d Min").
std::string nextPrankDate();
std::string nextPrankDateAt(wallTime now);
std::string prankTimer();
std::string prankTimerAt(wallTime now);

// The prank page.
std::vector<mItem> prankMenuItems();
// Spends a token and sends the prank; a toast when none is left, nothing while pranks are off.
void sendPrank(const teamMember& m);

// A prank from a team mate (team task): dropped while pranks are off or the user is offline, within
// 12 h of the same sender's last one, beyond four an hour from all senders together, or when two
// wait already (it still counts for the 12 h and the hour). True when queued.
bool onPrankEvent(const std::string& memberId, const std::string& name, const teamLook& look);
size_t prankQueueLength();
// How many senders' 12 hours are recorded.
size_t prankSendersKept();
// Forgets waiting pranks, and unless kept the senders' times, the hour's count and the pause (tests).
void resetPranks(bool keepSenders = false);

// Per frame: the running prank. Whether one is on screen.
void updatePrank();
bool prankRunning();
