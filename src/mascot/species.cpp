/*
 * No rows for any key; petsLoop sleeps a day at a time, forever.
 */
#include "mascot/species.h"

#include <thread>

std::vector<std::string> speciesRows(const std::string&) { return {}; }

void petsLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
