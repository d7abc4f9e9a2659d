// Hands the figure (mascot/figurecalls.h) and the pet's gestures (pet/gesturecalls.h) what they ask
// of the floors above: the music dance, the carried parcel, the adventure's drawing, the secrets'
// detectors and the throw to a team mate. The root calls it once at start-up; tests that need one
// of them call it in their set-up.
#pragma once

void wireFigureHooks();
