// The overlay panel window: placement, visibility, painting and the 250 ms tick.
// Everything here runs on the GUI thread.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/panel.h"

struct Session;
struct Pending;
struct Snapshot;
struct Config;

// Back to a panel never placed nor shown; tests call it.
void resetPanel();

// Recomputes colours, size, position and visibility of the panel and asks for a repaint.
// Does nothing before the panel window exists.
void refresh();
// The root's part of every refresh (the tray icon follows the look); set once at start-up.
void setRefreshHook(std::function<void()> fn);
// Draws the panel or one of its mirrors double-buffered (WM_PAINT).
void paint(HWND hwnd);
// Installs the hooks on request and reports the result.
void doInstall();
// The window the panel sits below: the ladder or the moving mascot, the tour's card, else the top
// of the band (HWND_TOPMOST).
HWND zAnchor();

// ---- rules of refresh as plain functions

struct visibilityIn {
  bool hiddenByToggle = false, menuOpen = false, capturing = false, mouseMode = false;
  bool petMode = false, requestOpen = false, parcelWaiting = false;
  std::string displayMode;
  bool newsShown = false, hasToasts = false, hooksOK = true;
  std::function<bool()> needsAttention;  // asked only in the attention mode
};
bool panelVisible(const visibilityIn& in);

// Panel width in pixels (pet mode with the menu open caps the design width at 290).
int panelWidth(int width, bool petMode, bool menuOpen, double scale);
// Top-left of the panel for a corner position (anything unknown: top-right).
POINT cornerPos(const std::string& position, RECT work, int w, int h, int mx, int my);
// Layered alpha: raised by 40 (to 40..245) while the menu, a capture or mouse mode is on.
int panelAlpha(int opacity, bool raised);

// ---- the tick's services, replaceable by tests

struct tickEnv {
  std::function<void()> expireInbox, needsTick, petNewsTick, featTick, hubTickSecondly, maybeEvent, countDay;
  std::function<Snapshot()> snapshot;
  std::function<void(const std::vector<Session>&)> toolSpeech, petReminders, breakReminder, trackProjects,
      checkAchievements;
  std::function<void(const std::vector<Session>&, const std::vector<std::shared_ptr<Pending>>&)> remindOpenQuestions;
  std::function<bool()> decoActive;
  std::function<void()> startAnimTimer, rollSurprise, greetings, weeklyReview, raiseOurWindows, keepOnTop,
      closeMenu, startUpdateCheck, tryApplyUpdate, refresh;
  std::function<bool()> hooksInstalled, autoUpdate;
};
// One tick with the given services (app/tickwire.h has the real ones).
void onTickWith(const tickEnv& env);
