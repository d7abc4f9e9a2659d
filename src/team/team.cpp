#include "team/team.h"

#include <chrono>
#include <thread>

std::mutex teamMu;

void teamQueueEventTo(const std::string&, const std::string&, const std::string&, const std::string&) {}
void teamLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void teamPushLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void teamSync() {}

void fetchTeamGoal() {}
