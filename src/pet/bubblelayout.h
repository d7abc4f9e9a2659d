// Where the speech bubble and the sign go, and how a text is cut to fit: the rules without a
// window, so they are tested as tables.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mascot/physwalk.h"

// The speech bubble's top edge between frames: it rises at once and sinks slowly.
struct bubbleGlide {
  double y = 0;
  std::string lastText;
};

struct speechIn {
  int32_t w = 0, h = 0;  // the bubble window's size
  pxPoint anchor;        // the walker window's top-left where the mascot is
  int32_t walkerW = 0, u = 0;
  pxRect area;         // work area of the monitor the mascot is on
  int32_t margin = 0;  // kept from the area's left, right and top edges
};
// The bubble's top-left for this frame: centred over the head with its tail's tip 5 mascot
// pixels below the walker window's top, kept inside the area. Updates the glide.
pxPoint placeSpeech(bubbleGlide& g, bool shown, const std::string& text, const speechIn& in);

// The sign's board width for its widest text (plus margin): between minW and maxW.
int32_t signBoardW(int32_t textW, int32_t minW, int32_t maxW);

struct signIn {
  int32_t boardW = 0, boardH = 0;
  pxPoint anchor;
  int32_t walkerW = 0, u = 0;
  pxRect area;
  int32_t topMargin = 0;  // kept below the area's top; the sign grows shorter instead of moving
};
// The sign window: at least as wide as the walker (so both posts fit), the board above the
// head and the posts down to the paws.
pxRect placeSign(const signIn& in);

// The lines of a sign's text ("\n" between them); none for an empty text.
std::vector<std::string> signLines(const std::string& text);

// text when fits(text); otherwise its longest start (cut between code points) that fits with
// "…" appended.
std::string cutToFit(const std::string& text, const std::function<bool(const std::string&)>& fits);
