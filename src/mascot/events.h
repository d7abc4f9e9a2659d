// Random mini events over the panel (butterfly, lucky coin, shooting star).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "win/tables.h"

enum class miniEvent : uint8_t { none, butterfly, coin, star };
// "butterfly", "coin", "star"; "" for none.
const char* miniEventName(miniEvent e);

// The running event.
struct eventRecord {
  miniEvent kind = miniEvent::none;
  steadyTime start{};
  bool caught = false;  // the butterfly is caught
  bool done = false;    // the event's one reaction happened
  steadyTime nextAt{};  // no event starts before then (initEvents draws the first)
};
extern eventRecord eventState;

// What keeps an event from starting besides the time.
struct eventGate {
  bool randomEvents = true, powerSave = false, overlayVisible = true, menuOpen = false, walking = false;
};
// The first event's time: 4..11 minutes after the start (initTables sets startTime first).
void initEvents();
// Starts an event when the gate allows it and eventState.nextAt has come: the next one 10..29 minutes
// later, the kind by the local hour (stars from 21:00 to 05:59), caught or not. randBelow(n) gives
// [0, n). Returns the kind started, none when none.
miniEvent startEventAt(const eventGate& g, steadyTime now, int localHour,
                         const std::function<int64_t(int64_t)>& randBelow);

// Advances and paints the running event over a panel w x h.
void drawEvent(HDC dc, int w, int h);
// Ends the running event when the panel is hidden; maybe starts a mini event (every 4 ticks).
void maybeEvent();

// A random event is shown.
bool eventShown();
