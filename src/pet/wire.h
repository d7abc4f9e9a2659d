// Hands the mascot (mascot/petcalls.h) what it asks of the pet. The root calls it once at
// start-up; tests that need the pet's reactions, grab or figure extras call it in their set-up.
#pragma once

void wireMascotHooks();
