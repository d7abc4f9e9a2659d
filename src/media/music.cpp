#include "media/music.h"

#include <chrono>
#include <thread>

std::mutex musicMu;
std::string musicTitle;
bool musicDancing = false;

void musicLoop() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
void danceFx(petFX&, int&, int) {}
void drawNotes(HDC, int, int, int) {}
