// The view page of the menu and its operations: collapse, size, sections, screenshot mode,
// Claude features off and on.
#pragma once
#include <chrono>
#include <vector>

#include "base/clock.h"

struct Config;
struct mItem;

// The rows of the menu's view page.
std::vector<mItem> viewMenuItems();
void toggleCollapsed();
void cycleSize(int step);
// The size preset whose width and font size the configuration has; -1 for none.
int sizeIndex(const Config& c);
// Flips showInCapture and applies it to every window.
void toggleCaptureMode();
void setClaudeOff(bool off);
// Applies the showInCapture setting to every window of the program.
void applyCaptureAffinity();
