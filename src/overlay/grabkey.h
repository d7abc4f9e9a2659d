// Hotkey capture: the state the panel shows while a new key is being captured.
#pragma once
#include <string>

struct painter;

extern bool capturing;
extern std::string captureTarget;  // "main", "wave", "allow", ...
extern bool hotkeyTaken;           // the main hotkey could not be registered

// The capture card at y; returns its height.
int renderCaptureCard(const painter& p, int lm, int y, int w);

// Starts capturing a new key for that target ("main", ...).
void startCaptureFor(const std::string& target);
// Registers every configurable hotkey again from the configuration.
void registerMainHotkey();
