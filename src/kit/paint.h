// What every drawing of the panel, its menu and the cards of other areas shares: the five panel
// fonts with their line heights, the painter that either draws or only measures, colour mixing
// and the short age text. Fonts and painters: GUI thread only.
#pragma once
#include <windows.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/colour.h"

extern HFONT fontTitle, fontBold, fontNormal, fontSmall, fontMono;
extern int lineTitle, lineBold, lineNormal, lineSmall, lineMono;

// Face, character height in pixels and weight of one panel font.
struct fontRecipe {
  std::string face;
  int height;
  int weight;
};
// The five fonts (title, bold, normal, small, mono) for a font size, face and display scale.
std::vector<fontRecipe> panelFonts(int fontSize, const std::string& face, double scale);

// Rebuilds the five fonts and their line heights from the configuration and dpiScale.
void makeFonts();

// The drawing context of the panel layout and of every card. With draw false nothing appears on
// dc (fonts may be selected into it), so one routine serves the measuring and the drawing pass.
struct painter {
  bool mini = false;
  HDC dc = nullptr;
  bool draw = false;
  int width = 0;
  // When set, every text and pill call (in either pass) is folded into this fingerprint, so two
  // passes over an unchanged panel give the same value.
  uint64_t* sig = nullptr;
  // When set, what moves only with the clock (the panel mascot's pose, its dozing letters, the
  // helper minis) is folded here instead, so a tick that moves only them repaints only their
  // rectangles.
  uint64_t* animSig = nullptr;
  // Drawing pass: only this rectangle is needed (a redraw of the places that move). Texts outside
  // it are not drawn, and the parts that start below it are left out.
  RECT clip{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // When set, every text and pill the drawing pass shows is appended here (tests read it).
  std::vector<std::string>* shown = nullptr;

  // Folds a value that only the drawing pass shows (a phase, a flag) into the fingerprint.
  void mix(uint64_t v) const;
  // This painter with the clock-driven fingerprint in place of the content's.
  painter moving() const {
    painter q = *this;
    if (animSig) q.sig = animSig;
    return q;
  }

  // Height the text takes. wrap: word-wrapped, cut after maxLines (0: no cut); otherwise one line
  // with an ellipsis, right-aligned when right.
  int text(const std::string& s, HFONT font, COLORREF colour, int x, int y, int w, bool wrap = false,
           int maxLines = 0, bool right = false) const;
  int measureW(const std::string& s, HFONT font) const;
  // A rounded label on a tint of colour; returns its width.
  int pill(const std::string& s, COLORREF colour, int x, int y, int maxW) const;
};

// Where the panel's last layout pass put its mascot, in panel coordinates; the pet and the walker
// take it as their anchor.
extern RECT mascotRect;

// Line height of one of the five fonts; lineNormal for any other handle.
int lineOf(HFONT font);

// f parts of a and 1 - f parts of b in each channel, truncated.
COLORREF blend(COLORREF a, COLORREF b, double f);
// "#RRGGBB" or "RRGGBB" (blanks around ignored, either case) as COLORREF; def otherwise.
COLORREF hexCol(const std::string& text, COLORREF def);

using clockTime = std::chrono::system_clock::time_point;

// A stored German text as it is shown now (through L, at paint time): its own English row when
// it has one; else a tool summary "verb: detail" by its verb; else a notice built as
// "piece " + value [+ " piece"] by its pieces. Values between the pieces stay as they are.
std::string shownText(const std::string& de);

// "12s", "5m", "3h": the time elapsed since t.
std::string ago(clockTime t);
std::string agoAt(clockTime t, clockTime now);
