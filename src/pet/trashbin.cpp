#include "pet/trashbin.h"

std::string binGagPhase;
