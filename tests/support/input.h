// Mouse and keyboard input through the system's input queue, as a hand gives it.
#pragma once
#include <windows.h>

#include <chrono>
#include <initializer_list>

namespace testsupport {

// Waits that long (bounded, nothing else to wait for: a hand's pace).
void pause(std::chrono::milliseconds d);
// Moves the mouse to a screen point with the button events given (MOUSEEVENTF_LEFTDOWN, ...), at once.
// time: the input's own stamp (GetTickCount's clock), for a gesture whose pace must not depend on
// when this thread gets to run; 0 stamps it now.
void mouseAt(POINT p, DWORD buttons = 0, DWORD time = 0);
// Moves the mouse to a screen point, rests on it a moment and clicks the left button there.
void clickAt(POINT p);
// Presses the keys in order and releases them in reverse order (modifiers first, then the key).
void pressKeys(std::initializer_list<WORD> vks);

}  // namespace testsupport
