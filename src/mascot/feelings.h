// The mascot's emotions and emotes.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "bridge/state.h"
#include "mascot/mascot.h"
#include "mascot/walkerlook.h"

struct Config;

// Shows that emotion until d has passed and starts the animation timer.
void setEmotion(const std::string& name, std::chrono::milliseconds d);
// The emotion bubble to show above the mascot, or "".
std::string currentEmotion(int mood, const std::vector<Session>& sessions, const std::vector<PendingRef>& pending);
// What the bubble depends on, with the emotions on or off, the tired flag and the time (the
// session table's clock, for how long ago a session finished; a timed emotion runs on the steady
// clock).
emotionFacts emotionFactsAt(bool feelings, const std::vector<Session>& sessions,
                            const std::vector<PendingRef>& pending, bool tired, Time now);
// The same rule for a given configuration, tired flag and time.
std::string currentEmotionAt(const Config& c, int mood, const std::vector<Session>& sessions,
                             const std::vector<PendingRef>& pending, bool tired, Time now);
// Draws the emotion's bubble with (x, y) its bottom-left before the bob; an unknown name draws nothing.
void drawEmotion(HDC dc, int x, int y, int unit, const std::string& name, int tick);

// "wave", "dance" or "heart"; any name counts the play event and starts the timer.
void emote(const std::string& name);
// The wave pose for d, without a line or a play count (a reaction, not the user's emote).
void waveFor(std::chrono::milliseconds d);
// Raises and lowers the arm while the wave lasts.
void emoteFx(petFX& fx);

// An emotion or an emote still shows at that time.
bool emotionShowing(std::chrono::steady_clock::time_point now);
// The mascot waves (its arm moves from frame to frame).
bool waving(std::chrono::steady_clock::time_point now);
// The wave's arm at that wall-clock millisecond: 1 raised, 2 lowered.
int waveArm(int64_t epochMs);
