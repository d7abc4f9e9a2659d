// One settings page driven as the window drives it: painted into a memory DC, its controls found
// by the card title or row label a user reads, then clicked, dragged or typed into, and the
// configuration read back. The rig owns a temp APPDATA and a fresh default configuration.
//
//   setkit::PageRig rig("general");
//   rig.click("Desktop-Haustier-Modus");            // a toggle row: anywhere on the row
//   rig.click("Anzeige", 2);                         // the third segment of a choice
//   rig.slide("Abstand zum Bildschirmrand", 0, 120, 37);
//   EXPECT_EQ(getCfg().marginX, 37);
#pragma once
#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/config.h"

#include "support/widgetkit.h"
#include "kit/widgets.h"
#include "support/canvas.h"
#include "support/support.h"

namespace setkit {

// What a hand does to a control, for tables of cases: a click on a label's n-th region, or a
// slider drag to a value.
struct gesture {
  int n = 0;
  double fx = 0.5;
  bool slide = false;
  int min = 0, max = 0, value = 0;
};
inline gesture tap(int n = 0, double fx = 0.5) { return gesture{n, fx}; }
inline gesture slideTo(int min, int max, int value) { return gesture{0, 0.5, true, min, max, value}; }

class PageRig {
 public:
  // Opens the section in the settings window's context (no window), w x h client pixels.
  explicit PageRig(const std::string& section, int w = 940, int h = 660);
  ~PageRig();
  PageRig(const PageRig&) = delete;
  PageRig& operator=(const PageRig&) = delete;

  // Paints the whole window image, as a WM_PAINT would, into canvas.
  void paint();
  // Whether a card or row of that label (as shown, after L) is on the page; paints first.
  bool has(const std::string& label);
  // The hit regions the card or row of that label registered, in drawing order: a toggle row has
  // one, a stepper two (previous, next), a segmented choice one per key, a grid heading one per
  // tile. Paints first; fails the test when the label is missing.
  std::vector<RECT> regions(const std::string& label);
  // Presses and releases the n-th region of the label, at fx of its width and the middle height.
  void click(const std::string& label, int n = 0, double fx = 0.5);
  // Drags the slider of the label's row to value on a min..max slider and releases it (saved).
  void slide(const std::string& label, int min, int max, int value);
  // The gesture on the label's control.
  void run(const std::string& label, const gesture& g);
  // What the window hands a managed edit's change action: the text, trimmed.
  void type(const std::string& key, const std::string& text);
  // The text a managed edit was created with ("" when the page placed none of that key).
  std::string editInitial(const std::string& key);
  // Writes the last paint as build/<name> for a person to look at.
  void png(const std::string& name);
  // Switches the language to English, paints and writes build/<name>; fails the test on a card or
  // row title that stayed German although the English table has a row for it.
  void pngEnglish(const std::string& name);

  testsupport::TempAppData appData{true};
  FakeEdits edits;
  testsupport::Canvas canvas;
  panelCtx& ctx;
  std::vector<std::string> flashes;  // the toolkit's confirmation toasts, in order
  int saves = 0;                     // files written on a slider's release

 private:
  inputEnv env_;
  void freshen();
  const labelMark* mark(const std::string& label);
  std::vector<size_t> regionIdx(const std::string& label);
};

// One row of a page's control table: the configuration before, the label and gesture, and what
// must hold after.
struct controlCase {
  const char* why;
  std::function<void(Config&)> given;
  const char* label;
  gesture g;
  std::function<void(const Config&)> expect;
};

// Runs each case on a fresh rig of the section.
void runControlCases(const std::string& section, std::span<const controlCase> cases);

// The Team page as in a team, for tests only (no team is ever shown to a user): a team this user
// owns, its join code, and the members Ana ("m1", working) and Bo ("m2", offline, 7 points).
void teamInFixture(pagePainter& p, placedKeys& placed, const Config& c);

}  // namespace setkit
