// The flying saucer: while the mascot is away with the UFO it crosses the whole desktop in a
// click-through window of its own, with the mascot under its dome, and radios a line now and then.
// GUI thread.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct pixView;

// Creates the hidden "OrviskUFO" popup; nothing of the saucer runs without it.
void createUFOWindow();
// Per frame while an adventure runs, after its phase moved on: shows the saucer in the fly-around
// phase and hides it in any other.
void updateUFOFly();
// Shows text as a radio line above the saucer (3 s + 70 ms a character).
void ufoSay(const std::string& text);
// A radio line asked for from the menu: said now, the next one of its own 12 s later.
void ufoRadioLine(const std::string& line);
// The radio lines, shown as they are in every language.
extern const std::vector<std::string> ufoLines;
// Draws the saucer and the bubble into a buffer of the window's size.
void paintFlyingUFO(HDC dc, const pixView& v);
// The window, 0 when it could not be made; whether it shows; whether it speaks; the line.
extern HWND ufoWnd;
bool ufoFlyShown();
bool ufoSpeaking();
std::string ufoSpeechText();
