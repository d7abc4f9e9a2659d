#include "overlay/holdkey.h"

// The keys come with their own change; until then nothing hides the panel or reminds.
bool hiddenByToggle = false;

void remindOpenQuestions(const std::vector<Session>&, const std::vector<std::shared_ptr<Pending>>&) {}
