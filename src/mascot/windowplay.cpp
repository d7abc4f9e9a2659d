#include "mascot/windowplay.h"

std::string winPlayMode;

void updateWindowPlay() {}
