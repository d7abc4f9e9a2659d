// What the mascot says and until when; the bubble window (pet/petbubble.h) shows it. GUI thread.
#pragma once
#include <string>

#include "base/clock.h"

struct speechRecord {
  std::string text;    // the current line
  steadyTime until{};  // its end
};
extern speechRecord speech;
