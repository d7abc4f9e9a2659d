// Hands the figure (mascot/figurecalls.h) what it asks of the floors above: the music dance, the
// carried parcel and the adventure's drawing. The root calls it once at start-up; tests that need
// one of them call it in their set-up.
#pragma once

void wireFigureHooks();
