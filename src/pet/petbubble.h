// The mascot's speech bubble and signs: one click-through popup of class "OrviskBubble" above the
// mascot while it is out (pet mode, a walk, a flight, held), showing a sign or the current line.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "mascot/speech.h"

// Takes the sign down at once (the menu row, a grab). GUI thread.
void putSignAway();

extern HWND bubbleWnd;  // 0 until created
void createBubble();

// The bubble window takes clicks exactly while it shows a sign with a click action.
void signClickSync();

// Per frame: shows the sign, the line or nothing, and follows the mascot.
void updateBubble();
