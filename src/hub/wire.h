// Hands the floors below (kit/windows.h) what they ask of the settings window, the hub and the
// tour, and puts the hub into the settings window: its page among the sections and its band in
// place of page and sidebar. The root calls it once at start-up; tests that need those calls or
// the hub in the window call it in their set-up.
#pragma once

void wireWindowHooks();
