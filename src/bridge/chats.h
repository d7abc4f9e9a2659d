// The user's recent ordinary chats of Claude's web app (opt-in), polled by the task "chats".
#pragma once
#include <cstdint>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/state.h"


struct chatInfo {
  std::string ID;
  std::string Name;
  Time Updated{};
};

// (copy of the list, status text)
std::pair<std::vector<chatInfo>, std::string> getChats();
void setChatState(const std::string& text, const std::vector<chatInfo>& list);
// The task "chats". Never returns.
void chatPollLoop();
// One poll; returns the delay before the next one.
std::chrono::seconds pollChatsOnce();
