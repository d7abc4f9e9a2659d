// The play state: counters for the game service, its sync task, the away summary and rewards.
#pragma once
#include <chrono>
#include <string>

struct Config;
struct painter;

// Counts one play event of that kind for the next sync ("claude" per finished session).
void playCount(const std::string& kind);
// Adds n to the named play counter (below 5000), saved with the configuration.
void playCountN(const std::string& name, int n);
// The task "play". Never returns.
void playSyncLoop();
// Level of the play state, at least 1.
int playLevel();
// The game is on: gameOff not set and the catalogue's switch on.
bool gameOn(const Config& c);
// Celebrates the next queued reward on the GUI thread.
void onCelebrate();

// End of the away summary's display.
extern std::chrono::system_clock::time_point awayShownUntil;
// Keeps a note for the away summary while the user is idle (any thread).
void awayNote(const std::string& text);
// "Claude ist in %s fertig geworden" for the away summary while the user is idle.
void awayDone(const std::string& sessionName);
// The away summary card; its height + 8 scaled pixels, or 0.
int renderAwaySummary(const painter& p, int x, int y, int w);
