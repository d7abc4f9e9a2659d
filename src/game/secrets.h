// Hidden secrets: key sequences and timed counters.
#pragma once

// Adds a pressed key to the last twelve and checks the hidden sequences.
void secretKey(int vk);
// Once per tick: hub-in-front flag, secret hook upkeep, secret counters every 5 s.
void hubTickSecondly();

// The petting secrets count a poke, a stroke, and an emote shown by stroking.
void secretPoke();
void secretPet();
void emoteShownByPet();
// The held mascot's cursor (screen px), on every move: turns in circles are counted.
void secretSpinTrack(int x, int y);
