#include "media/mediaosd.h"

#include <chrono>
#include <thread>

void volumeLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void syncMediaOverlay() {}
void onMediaKey(int) {}
void setWinOSDHidden(bool) {}
void sendMediaKey(int) {}
