// The view page's operations that the panel relies on.
#pragma once
#include <chrono>

// Time of the last collapse toggle (the button lights up for 0.4 s).
extern std::chrono::system_clock::time_point collapseToggledAt;

// Applies the showInCapture setting to every window of the program.
void applyCaptureAffinity();

// Flips showInCapture and applies it to every window.
void toggleCaptureMode();
