// Direct keys, hold keys and reminders of open requests.
#pragma once
#include <memory>
#include <vector>

struct Session;
struct Pending;

extern bool hiddenByToggle;  // the toggle key hid the panel

void remindOpenQuestions(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);
