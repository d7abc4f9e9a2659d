// The lucky charm.
#pragma once
#include <windows.h>

#include <string>

LRESULT CALLBACK luckyWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createLuckyWindow();

// About every 5 s: whether a flight starts now.
void luckySchedule();
// Per frame: the lucky charm. Whether it is in flight.
void updateLucky();
bool luckyFlying();

// A full-screen program, a full-screen game or a presentation is in front.
bool fullscreenBusy();
// The rule for a foreground window: its class and whether it covers its whole monitor.
bool fullscreenWindow(const std::string& cls, RECT win, RECT monitor);
