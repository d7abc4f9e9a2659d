#include "media/mediaosd.h"

void volumeLoop() {}
void syncMediaOverlay() {}
void onMediaKey(int) {}
void setWinOSDHidden(bool) {}
void sendMediaKey(int) {}
