// Every hook the lower floors offer, filled once at start-up before the first window: the settings
// window's and the hub's, the menu's rows, the panel's, the mascot's, the figure's, the pet's
// gestures and animations, the play data's and the general toast's.
#pragma once

void wireHooks();
