// The message window's procedures: what each event code, timer and hotkey does on the GUI thread.
#pragma once
#include <windows.h>

#include <string>

#include "win/mailbox.h"

// The session table's cue sink: event code, pet announcement and sound for one cue. Any thread.
void onCue(const std::string& cue);
// The event code posted for a cue (0 = none) and the sound played ("" = none).
int cueEvent(const std::string& cue);
std::string cueSound(const std::string& cue);
// Handles one wmEvent code on the GUI thread (msgWndProc calls it; tests may too).
void dispatchEvent(int code, LPARAM arg);

LRESULT CALLBACK msgWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ovWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
