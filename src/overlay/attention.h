// Whether the user is needed now, the rule the panel's attention mode and its header follow.
#pragma once
#include <memory>
#include <vector>

struct Session;
struct Pending;

// Open requests, courier, away summary, network, waiting sessions.
bool needsAttention(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);
