// A visiting mascot: a team mate's, or a friend's from a visit code. Visits wait in a short queue
// and show one at a time in the visit window ("OrviskVisit"): the guest greets, holds up the note
// it brings on a sign or carries its parcel, rests and walks off, and the user can click, grab and
// throw it, on to another team mate when thrown hard over an edge. Everything but queueVisit and
// visitQueueCopy runs on the GUI thread.
#pragma once
#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/panel.h"
#include "team/team.h"
#include "mascot/walkdrive.h"
#include "team/visitrules.h"

// One guest visit, as queued and as shown.
struct visit {
  std::string name;  // the owner's name on the name plate
  std::string text;  // current speech line: the greeting first
  teamLook look;
  bool thrown = false, fromLeft = false;
  std::string ownerID;  // empty for a friend's visit: nobody steers it
  std::string attID;    // parcel to hand over
  std::string signID;   // parcel whose note the guest holds up
  bool firework = false;
  std::shared_ptr<trajIn> traj;  // entry path of a thrown guest
};

// Appends a visit unless three already wait (then it is dropped) and tells the GUI thread. Takes
// teamMu: never call with it held.
void queueVisit(visit v);
// The waiting visits, oldest first (a copy, under teamMu).
std::deque<visit> visitQueueCopy();

struct visitRecord {
  HWND wnd = nullptr;  // class "OrviskVisit"; 0 until created
  std::string mode;    // "walk", "rest", "leave", "flying", "held"; "" without a visit
  // The guest being shown, its place and speed, its window's size and its speech.
  std::optional<visit> guest;
  guestMotion move;
  visitBox size;
  steadyTime speechUntil{};
  // Set by the guest's commands: it stays, dances, hops; the owner's commands win until ownerCmdUntil.
  steadyTime stayUntil{}, danceUntil{}, ownerCmdUntil{};
  std::optional<steadyTime> hopAt;
};
extern visitRecord visitState;

// The visit window, made once at start-up by the popup maker.
void createVisitWindow();
// Lets the next queued visitor appear (nothing while one is shown or without the window).
void startNextVisit();
// While a team mate's mascot visits: the row to steer it, and the guest page (teamcmd.cpp).
std::vector<mItem> guestMenuItems();
std::vector<mItem> guestSubMenu();

// Per frame: the visiting guest. Whether a guest visits.
void updateVisit();
bool guestVisiting();

// Steps of the guest, also used by its commands.
void setVisitMode(const std::string& mode);
double visitFloor();
void placeVisit();
void endVisit();
// Launches the fireworks and puts the parcel into the inbox, each once.
void deliverVisitAttachment();
// Passes the guest on to another team mate over that side; true when it went.
bool throwGuestOnTraj(bool leftSide, const std::string& traj);
// The work area the guest lives in: the panel's monitor.
pxRect visitArea();
// The note the guest holds up on its sign: its parcel's note as plain text, "" while the details
// have not come or the visit has no sign.
std::string signNote(const visit& v);
// The visit window's paint step: the guest with its load or sign, name plate and speech, into a
// buffer of the window's size.
void paintVisit(HDC dc, const pixView& px);
