#include "mascot/speech.h"

speechRecord speech;
