// Hands the floors below (kit/windows.h) what they ask of the settings window, the hub and the
// tour, and puts the hub's page into the settings window's sections. The root calls it once at
// start-up; tests that need those calls or the hub's page call it in their set-up.
#pragma once

void wireWindowHooks();
