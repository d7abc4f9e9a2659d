#include "overlay/viewpage.h"

// The view page comes with its own change; until then windows keep their capture state.
std::chrono::system_clock::time_point collapseToggledAt{};

void applyCaptureAffinity() {}

void toggleCaptureMode() {}
