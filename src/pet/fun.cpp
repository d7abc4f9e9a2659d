/*
 * Gives playSoundOpt an empty body, so every call returns at once without sound.
 */
#include "pet/fun.h"

void playSoundOpt(const std::string&, bool) {}
