// Hands the play data (play/play.h, achieve.h, funapi.h) what they ask of the floors above: what the
// sync sends from the game's own tables, how an unlocked achievement is shared and shown, and how a
// game operation's failure is shown. The root
// calls it once at start-up; tests of the sync and the achievements call it in their set-up.
#pragma once

void wirePlayHooks();
