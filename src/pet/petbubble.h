// The mascot's speech bubble and signs: one click-through popup of class "OrviskBubble" above the
// mascot while it is out (pet mode, a walk, a flight, held), showing a sign or the current line.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "mascot/speech.h"

// Speaks text (through L) for d; a newer line replaces it at once. GUI thread.
void say(const std::string& text, std::chrono::milliseconds d);

// Holds up a sign with a title and lines ("\n" between them) for d. Clears newsSign and
// signClick: a caller that wants a clickable sign sets signClick afterwards. GUI thread.
void showSign(const std::string& title, const std::string& text, std::chrono::milliseconds d);
// A sign is held up now.
bool signActive();
// Takes the sign down at once (the menu row, a grab).
void putSignAway();
extern bool newsSign;                  // the sign shows release news
extern std::function<void()> signClick;  // run once when the shown sign is clicked
// The bubble window is up (a line or a sign shows in it).
extern bool bubbleShown;
// The sign window shows, with its left and right screen edges.
extern bool signShown;
extern RECT signRect;

extern HWND bubbleWnd;  // 0 until created
void createBubble();

// Per frame: shows the sign, the line or nothing, and follows the mascot.
void updateBubble();
