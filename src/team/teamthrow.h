// The own mascot thrown to a team mate over an outer screen edge: it is away for a while and
// comes back on its own, and the steps that read a throw a team mate sent here (the own mascot
// back, or a guest). GUI thread, except receiveThrow.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "mascot/state.h"
#include "kit/panel.h"
#include "team/courier.h"
#include "team/team.h"
#include "team/visitrules.h"

// The own mascot at a mate's: mascot.awayAt mirrors its name for the rest of the program.
extern awayRec away;

// While the own mascot is away at a team mate: a header and the rows to call it back (teamcmd.cpp).
std::vector<mItem> awayMenuItems();

// A random online mate while the user is in a team with throws on; none otherwise.
std::optional<teamMember> pickThrowTarget();

// The flight of a mascot thrown past the screen's edge, for the receiving screen:
// "|t:%.3f,%.3f,%.3f" (height fraction of centreY in the panel monitor's work area, and the
// speeds as fractions of that area per second); empty when the area is empty.
std::string trajText(double centreY, double vx, double vy);
// The recipient of a parcel with a note or a file: the one mate online, or the one it names;
// none (with a word why) otherwise.
std::optional<teamMember> postTarget(const attachment& a);
// Hands the flying mascot to a team mate on the left or right; true when it left.
bool tryTeamThrowTraj(bool toLeft, const std::string& traj);

// Per frame: the own mascot away at a team mate comes back when its time is up.
void updateAway();
// A host's note about the away mascot ("moved", "staying", "left"). GUI thread.
void awayHostNote(const std::string& from, const std::string& verb, const std::string& arg);

// A "throw" event addressed here (the team loop's thread): the own mascot back, or a guest.
void receiveThrow(const teamEvent& e);
// Forgets how often each mate threw lately (a new team does; tests start afresh).
void forgetThrowRates();
