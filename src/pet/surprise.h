// The daily surprise outfit.
#pragma once

// Once per local day, maybe a surprise hat (every 240 ticks).
void rollSurprise();
