// A visiting mascot: a team mate's, or a friend's from a visit code. The queue is real; the window
// and the guest's walk are not built yet, so a queued visit waits and no guest shows.
#pragma once
#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "overlay/menu.h"
#include "team/team.h"

struct trajIn;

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

extern HWND visitWnd;          // class "OrviskVisit"; 0 until created
extern std::string visitMode;  // "held" while the user holds the guest

LRESULT CALLBACK visitWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
void createVisitWindow();
// Lets the next queued visitor appear.
void startNextVisit();
// While a team mate's mascot visits: the row to steer it, and the guest page.
std::vector<mItem> guestMenuItems();
std::vector<mItem> guestSubMenu();

// Per frame: the visiting guest. Whether a guest visits.
void updateVisit();
bool guestVisiting();
