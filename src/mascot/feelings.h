// The mascot's emotions and emotes.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "bridge/state.h"
#include "mascot/mascot.h"

// Shows that emotion until d has passed and starts the animation timer.
void setEmotion(const std::string& name, std::chrono::milliseconds d);
// The emotion bubble to show above the mascot, or "".
std::string currentEmotion(int mood, const std::vector<Session>& sessions, const std::vector<PendingRef>& pending);
// Draws the emotion's little bubble icon at (x, y); an unknown name draws nothing.
void drawEmotion(HDC dc, int x, int y, int unit, const std::string& name, int tick);

// "wave", "dance" or "heart"; any name counts the play event and starts the timer.
void emote(const std::string& name);
// Sets the pose of the running emote on fx.
void emoteFx(petFX& fx);

// An emotion or an emote still shows at that time.
bool emotionShowing(std::chrono::steady_clock::time_point now);
