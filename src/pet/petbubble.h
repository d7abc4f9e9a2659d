// The mascot's speech bubble and signs.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>

// The current speech line and its end.
extern std::string speechText;
extern std::chrono::steady_clock::time_point speechUntil;

// Speaks text (through L) for d. GUI thread.
void say(const std::string& text, std::chrono::milliseconds d);
// Holds up a sign with a title and a text for d.
void showSign(const std::string& title, const std::string& text, std::chrono::milliseconds d);
// A sign is held up now.
bool signActive();
// The bubble window is up (a line or a sign shows in it).
extern bool bubbleShown;
// The sign window shows, with its left and right screen edges.
extern bool signShown;
extern RECT signRect;

LRESULT CALLBACK bubbleWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createBubble();

// Per frame: the bubble and sign windows follow the mascot.
void updateBubble();
