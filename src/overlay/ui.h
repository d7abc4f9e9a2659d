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

struct Session;
struct Pending;
struct Snapshot;
struct Config;

// Everything the panel keeps between calls, in one record (GUI thread only).
struct panelRecord {
  // Geometry as last applied; w = -1 forces a new placement and region.
  int x = 0, y = 0, w = -1, h = 0;
  bool visible = false;
  int regionRadius = -1;
  std::string regionStyle;
  int64_t tickCount = 0;  // ticks since start
  std::chrono::system_clock::time_point lastUpdateCheck{};
  bool blinkPhase = false;      // flips every 0.5 s
  bool hooksOK = false;         // the Claude Code hooks are installed as configured
  bool dragging = false;        // the user drags the panel (the mouse handler moves it itself)
  bool petModeApplied = false;  // pet mode as last applied to the mascot (syncPetMode writes it too)
  int64_t invalidations = 0;    // repaints refresh asked for since start
  int lastAlpha = -1;           // layered alpha as last set
  uint64_t lastFrameSig = 0;    // what the last measuring pass saw; an equal frame needs no repaint
  bool lastFrameValid = false;
  uint64_t lastMovingSig = 0;   // the same for what moves only with the clock (see painter::animSig)
};
extern panelRecord panelState;
// Back to a panel never placed nor shown; tests call it.
void resetPanel();

// Recomputes colours, size, position and visibility of the panel and asks for a repaint.
// Does nothing before the panel window exists.
void refresh();
// The root's part of every refresh (the tray icon follows the look); set once at start-up.
void setRefreshHook(std::function<void()> fn);
// Draws the panel or one of its mirrors double-buffered (WM_PAINT).
void paint(HWND hwnd);
// The heartbeat: timer 1 of the message window runs it every 250 ms.
void onTick();
// Installs the hooks on request and reports the result.
void doInstall();
// Display name of a head item key.
std::string headName(const std::string& key);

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
// The real services.
tickEnv realTickEnv();
// One tick with the given services.
void onTickWith(const tickEnv& env);
