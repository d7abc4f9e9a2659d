// Hands the game service client (play/play.h) what its sync sends from the game's own tables. The
// root calls it once at start-up; tests of the sync call it in their set-up.
#pragma once

void wirePlayHooks();
