// The away card: short notes of what happened while the user was away from the computer, shown
// in the panel when the user comes back (the postman brings them, game/adventure.h). No Windows
// headers: the session bridge notes finished sessions from its own tasks.
#pragma once
#include <chrono>
#include <string>

struct painter;

// The user counts as away after this long without input: the card's notes are kept from then on.
inline constexpr std::chrono::seconds kAwayIdle{300};

// Keeps a note for the card while the user has been idle kAwayIdle or more; at most 12 per
// absence (any thread).
void awayNote(const std::string& text);
// "Claude ist in %s fertig geworden" ("Claude" for an unnamed session).
void awayDone(const std::string& sessionName);
// "%s war zu Besuch": a team mate's pet came by.
void awayVisit(const std::string& name);
// "%s hat dir etwas geschickt: %s": a parcel arrived.
void awayPost(const std::string& from, const std::string& what);
// Moves the notes onto the card for 25 s (GUI thread).
void showAwaySummary();
// The card shows now.
bool awayCardShowing();
// Draws (or measures) the card at (x, y); its height + 8 scaled pixels, or 0 when none shows.
int renderAwaySummary(const painter& p, int x, int y, int w);
