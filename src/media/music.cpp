#include "media/music.h"

std::mutex musicMu;
std::string musicTitle;
bool musicDancing = false;

void musicLoop() {}
void danceFx(petFX&, int&, int) {}
void drawNotes(HDC, int, int, int) {}
