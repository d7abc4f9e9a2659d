// Request pages of the menu: a permission, a plan to approve, the agent's questions.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "overlay/menu.h"

struct Pending;

// The rows and the identity of the page of the oldest request; `others` is the number of
// further open requests.
struct requestPage {
  std::string key;
  std::vector<mItem> rows;
};
requestPage buildRequestPage(const std::shared_ptr<Pending>& p, int others);

// One readable line of Claude Code's raw permission suggestions; "" when nothing to remember.
std::string suggestionText(const std::string& raw);
// "m:ss" until the request's deadline, "0:00" once it passed.
std::string countdownShort(const Pending& p);
std::string countdownAt(std::chrono::system_clock::time_point deadline, std::chrono::system_clock::time_point now);
