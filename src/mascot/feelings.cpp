#include "mascot/feelings.h"

void setEmotion(const std::string&, std::chrono::milliseconds) {}
std::string currentEmotion(int, const std::vector<Session>&, const std::vector<PendingRef>&) { return ""; }
void drawEmotion(HDC, int, int, int, const std::string&, int) {}
void emote(const std::string&) {}
void emoteFx(petFX&) {}

bool emotionShowing(std::chrono::steady_clock::time_point) { return false; }
