// Synthesised sounds.
#pragma once
#include <string>

// Plays the sound of that name unless the settings silence it (force skips the per-sound
// switches). Any thread.
void playSoundOpt(const std::string& name, bool force);
