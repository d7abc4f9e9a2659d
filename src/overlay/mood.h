// The panel's and the mascot's mood, by name. No Windows headers: the header's pure decision
// uses it too.
#pragma once

enum Mood : int { moodIdle = 0, moodWorking = 1, moodNeedsYou = 2, moodDone = 3 };
