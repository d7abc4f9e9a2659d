#include "overlay/grabkey.h"

// Capture comes with its own change; until then nothing is ever captured.
bool capturing = false;
std::string captureTarget;
bool hotkeyTaken = false;

int renderCaptureCard(const painter&, int, int, int) { return 0; }

void startCaptureFor(const std::string&) {}
void registerMainHotkey() {}
