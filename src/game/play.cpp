/*
 * The play functions answer with fixed values: game off, level 1, counts and notes dropped, no
 * summary card.
 */
#include "game/play.h"

#include <thread>

std::chrono::system_clock::time_point awayShownUntil{};

void playCount(const std::string&) {}
void playCountN(const std::string&, int) {}
void playSyncLoop() {
  // Sleeps a day at a time, so the task never returns.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
int playLevel() { return 1; }
bool gameOn(const Config&) { return false; }
void onCelebrate() {}
void awayNote(const std::string&) {}
void awayDone(const std::string&) {}
int renderAwaySummary(const painter&, int, int, int) { return 0; }
