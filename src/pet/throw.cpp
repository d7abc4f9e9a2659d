#include "pet/throw.h"

throwPoint throwPos;
std::chrono::steady_clock::time_point throwRestUntil{};

void grabAnim(petFX&, int&, int&) {}

void startGrab() {}
void releaseGrab() {}
void updateThrow() {}
