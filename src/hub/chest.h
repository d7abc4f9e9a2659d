// The weekly chest beside the lucky wheel: the week's goals, the pixel chest that shakes while the
// service decides, opens with rays and lets the won item rise, and the win overlay 1.3 s after the
// reply. The overlay follows the clock through chestUpdate, never a paint. GUI thread only.
#pragma once
#include <string>

#include "kit/widgets.h"

struct Config;

void hubChestBox(pagePainter& p, int l, int t, int r, int b, const Config& c);
void openChest();
bool chestAnimating();
// Seconds into the opening, 0 when none runs.
double chestT();
// The service's reply and failure (funOp's handlers).
void chestReply(const std::string& body);
void chestFailed(const std::string& message);
// Opens the win overlay once its time has come and the hub is on screen.
void chestUpdate();
// No opening, nothing waiting (tests).
void resetChest();
