// The checks that run every tick (the tour's start, the shop sign), and the onboarding tour: a
// card beside the mascot, the hub or its lucky wheel that walks a new user through a few steps.
// GUI thread only.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/windows.h"  // tourWnd

struct Config;

// Every tick: the tour's start or its own tick, and the shop sign every 10 s.
void featTick();

// ---- the tour

// The step shown, 1 to tourSteps(); 0 while no tour runs.
int tourStep();
bool tourActive();
// 2 for the mini tour, 5 for the full one.
int tourSteps();
// "wheel" while the full tour points at the lucky wheel, else "".
std::string tourHighlight();

// The mascot was touched (poked, stroked): the tour's step that waits for it goes on.
void tourPetted();
// Starts the tour at its first step (mini: the short one); a running tour starts over.
void tourStart(bool mini);
// Shows step n (the hub steps are skipped while the game is off; past the last step it ends).
void tourGo(int n);
void tourNext();
// Ends a running tour and stores how: "done" or "skipped".
void tourFinish(const std::string& state);
// The today page drew the lucky-wheel box (settings-window client coordinates): kept, and the
// tour's pointer drawn on it while the tour points there.
void tourWheelBox(HDC dc, int l, int t, int r, int b);

// ---- rules, as plain functions

// "mini" for a returning user (a configuration file was there and shows use), else "full".
std::string tourKindFor(bool configExisted, const Config& c);

// What the automatic start knows at one tick.
struct tourStartFacts {
  int64_t tick = 0;
  std::string kind, state;  // tourKind, tourState
  bool powerSave = false, panelShown = true, petMode = false, menuOpen = false;
  bool held = false, flying = false, walking = false, withUfo = false, awayAtMate = false, inBin = false;
  std::chrono::milliseconds idle{0};
  bool speaking = false, signUp = false, fullscreen = false;
  bool gameOn = true;
};
enum class tourAutoStart { none, markDone, startFull, startMini };
// The automatic start's decision for a tick while no tour runs.
tourAutoStart tourAutoDecision(const tourStartFacts& f);

// The step tourGo shows when asked for n: the hub steps (3, 4) of the full tour become 5 while
// the game is off; 0 past the last step (the tour ends).
int tourStepFor(int n, bool mini, bool gameOn);

// The template with each placeholder replaced at its first occurrence; what is put in is never
// searched again, so a name holding "%m" stays as it is.
std::string fillPlaceholders(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values);

// What a button does.
enum class tourAct { next, skip, endDone, account };
struct tourBtn {
  RECT rc{};  // in card coordinates, without the pointer's offset
  std::string label;
  bool primary = false;
  tourAct act = tourAct::next;
};
// What the step texts depend on.
struct tourFacts {
  bool petMode = false;
  std::string name;  // the mascot's configured name ("" = "Pemmi")
  std::string hotkey, mouseKey;
  bool signedIn = false;
  bool wheelSpunToday = false;  // a play state exists, its wheel is not ready and stands still
};
struct tourContent {
  std::string title, body;
  std::vector<tourBtn> buttons;
};
// The texts and buttons of a step (through L).
tourContent tourContentFor(int step, bool mini, const tourFacts& f);

// The card as measured and placed: what its painter draws.
struct tourCard {
  tourContent content;
  int w = 0, h = 0;  // the card body (the pointer comes beside it)
  int titleH = 0, bodyH = 0;
  std::string side;  // "left": the pointer on the card's left edge, "right": on its right, "": none
  int arrowY = 0;
  int hover = -1;
  int step = 0, steps = 0;
};
// Measures the content with the overlay's fonts in dc: size, text heights, button rectangles.
void tourMeasure(HDC dc, tourCard& card);

struct tourPlacement {
  RECT rc{};  // the window on the screen
  std::string side;
  int arrowY = 0;
};
// Where a card of w × h goes beside the target inside the work area.
tourPlacement tourPlaceFor(const RECT& target, const RECT& work, int w, int h);

// The card's left edge in the window: right of the pointer on side "left".
int tourCardX(const tourCard& card);
// Draws the whole window (the card width plus the pointer's, when it has one) into dc; what is
// not the card is the colour key.
void paintTourCard(HDC dc, const tourCard& card);
// The button under a window point, -1 for none.
int tourBtnAt(const tourCard& card, int x, int y);

// ---- seams

// What the tour asks of and does to the rest of the program; tests replace members.
struct tourEnv {
  std::function<bool()> gameOn;
  std::function<void(const std::string& page)> openHub;
  std::function<bool()> hubShown;
  std::function<int()> wheelState;  // 0 idle, 1 spinning, 2 landing, 3 showing the result
  std::function<void(const std::string& text, std::chrono::milliseconds d)> say;
  std::function<void(int hearts)> cheer;  // the mascot hops with hearts
  std::function<void()> startAnim, repaintSettings;
  std::function<void(const std::string& section)> openSection;
  std::function<bool()> fullscreen;
  // Nothing else needs the keyboard now: no permission request is held and the menu is closed.
  std::function<bool()> mayTakeFocus;
  // The mascot is not here (at a team mate's, on the UFO trip); the bin gag does not count.
  std::function<bool()> mascotAway;
  std::function<RECT()> mascotRect;
  std::function<std::optional<RECT>()> settingsRect;  // shown and not minimised
  std::function<RECT(int x, int y)> workArea;
};
tourEnv& tourServices();
// The real services back in place (tests).
void resetTourServices();
// The card as last measured and placed (tests).
const tourCard& tourCardShown();
