// The panel's content: header with mascot, title and status lines, the cards of other areas,
// the request card, the session list with helper rows, activity lines and toasts.
// render() serves the measuring and the drawing pass; everything here runs on the GUI thread
// except sessionName's companions helperKind and helperName, which are plain functions.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "kit/paint.h"

struct Config;
struct Session;
struct Pending;

// What the panel view keeps between passes (GUI thread only).
struct viewRecord {
  // Rectangles the last pass recorded, in panel coordinates (read by the panel's mouse handler;
  // the mascot's is in kit/paint.h).
  RECT collapse{};
  RECT minis{};  // the helper minis beside the title (empty when there are none)
  steadyStamp collapseToggledAt;  // time of the last collapse toggle (the button lights up for 0.4 s)
};
extern viewRecord viewState;

// Lays out (and with p.draw draws) the whole panel; returns its height in pixels.
int render(const painter& p);

// What the header's status line says, and in which colour.
struct mascotState {
  bool walking = false;  // a planned walk runs
  bool flying = false;   // held or thrown
  std::string awayAt;    // the team mate it visits, "" at home
  bool speaking = false;
  std::string speech;  // while speaking
};
mascotState mascotNow();
struct statusLine {
  std::string text;
  COLORREF color;
};
// The rules in order, a later one winning: the mood's text, late night, the network, pet-only
// mode, team sleep, the mascot walking, flying, visiting, speaking.
statusLine statusFor(const Config& c, int mood, const mascotState& m, int localHour,
                     const std::pair<std::string, COLORREF>& net);

// Colour of a session's status (pill, stripe, activity dot).
COLORREF statusColor(int status);
// Colour of the session's project, 0 when it has none.
COLORREF projectColor(const Config& c, const Session& s);

struct helperInfo {
  std::string kind;    // "worktree", "observer" or ""
  std::string folder;  // worktree: the parent's project folder
};
helperInfo helperKind(const Session& s);
std::string helperName(const Session& s);

// Session id -> id of the session it is grouped under ("-" for a memory observer); rebuilt by
// every groupHelpers call.
extern std::map<std::string, std::string> helperParent;
std::map<std::string, std::vector<Session>> groupHelpers(const std::vector<Session>& sessions,
                                                         const std::function<bool(const Session&)>& f);

// The session cards; returns the new running y.
int renderSessionList(const painter& p, const std::vector<Session>& sessions, const Config& c, int y);
int renderHelperRows(const painter& p, int x, int y, int width, const std::vector<Session>& list, COLORREF pc,
                     COLORREF stc);
int renderActivityLines(const painter& p, int x, int y, int width, const std::vector<Session>& sessions);
void drawSessionIcon(HDC dc, int x, int cy, bool remote);

// The card of the oldest open request; mc is the width of the header's mascot column.
int renderRequestCard(const painter& p, const Config& c, const Pending& r, size_t openCount, int y, int mc);

// A click on a card's close box dismisses that session; the list draws no close boxes.
bool dismissAt(int x, int y);

// Records every project seen in the configuration (at most one save per project and hour).
void trackProjects(const std::vector<Session>& sessions);
// The pure part: updates projects in place and says whether anything changed.
bool trackProjectsInto(Config& c, const std::vector<Session>& sessions);
