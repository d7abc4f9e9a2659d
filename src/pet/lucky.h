// The lucky charm: a few times a day a charm flies once across the overlay's monitor in a small
// window that takes clicks; a click catches it at the game service. And the test whether a
// full-screen program is in front, which keeps the toys quiet. GUI thread.
#pragma once
#include <windows.h>

#include <string>

#include "base/clock.h"

struct pixView;

// Creates the hidden "OrviskLucky" popup and plans the first flight 8 to 32 minutes ahead.
void createLuckyWindow();
// About every 5 s: whether a flight starts now.
void luckySchedule();
// Starts a flight of that kind ("clover", "star", "butterfly", ...) at once.
void startLucky(const std::string& kind);
// Per frame: moves the charm, or ends its flight.
void updateLucky();
// A left click on the charm: caught, reported to the game service.
void catchLucky();
// Draws the charm or its burst into a buffer of the window's size.
void paintLucky(const pixView& v);
// A charm is in flight (or bursting).
bool luckyFlying();
// The window, 0 when it could not be made (then no charm ever flies).
extern HWND luckyWnd;
// When the schedule looks next (tests).
steadyTime luckyNextAt();

// A full-screen program, a full-screen game or a presentation is in front.
bool fullscreenBusy();
// The rule for a foreground window: its class and whether it covers its whole monitor.
bool fullscreenWindow(const std::string& cls, RECT win, RECT monitor);
