// The user's idle time: how long since the last keyboard or mouse input in the session.
#pragma once
#include <chrono>
#include <functional>

// Time since the user's last keyboard or mouse input anywhere in the session; 0 when unknown.
std::chrono::milliseconds idleFor();
// Replaces the idle time (tests; an empty function restores the system's).
void setIdleForTests(std::function<std::chrono::milliseconds()> fn);
