// What the mascot says and the sign it holds up, and what of them the bubble window
// (pet/petbubble.h) shows. GUI thread.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "base/clock.h"

struct speechRecord {
  std::string text;    // the current line
  steadyTime until{};  // its end
  // The sign: a title and lines ("\n" between them), held up until signUntil.
  std::string signTitle, signText;
  steadyTime signUntil{};
  bool newsSign = false;            // the sign shows release news
  std::function<void()> signClick;  // run once when the shown sign is clicked
  bool bubbleShown = false;         // the bubble window is up (a line or a sign shows in it)
  bool signShown = false;           // the sign window shows, at signRect on the screen
  RECT signRect{};
};
extern speechRecord speech;

// Speaks text (through L) for d; a newer line replaces it at once.
void say(const std::string& text, std::chrono::milliseconds d);
// Holds up a sign with a title and lines for d. Clears newsSign and signClick: a caller that wants
// a clickable sign sets speech.signClick afterwards.
void showSign(const std::string& title, const std::string& text, std::chrono::milliseconds d);
// A sign is held up now.
bool signActive();
