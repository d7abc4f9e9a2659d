// The account's cloud sessions (and sessions of other PCs reached through Claude Code's bridge),
// mirrored into the session table by the task "cloud".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bridge/state.h"

struct cloudSession {
  std::string ID;
  std::string Title;
  std::string SessionStatus;
  std::string StatusBucket;
  std::string EnvironmentKind;
  std::vector<std::string> Tags;
  std::string Origin;
  std::string TaskSummary;
  std::string UpdatedAt;
  std::string NeedsAction;   // post_turn_summary.needs_action
  std::string RecentAction;  // post_turn_summary.recent_action
  nlohmann::json Context;    // session_context, as received
};

// The list answer {"data": [...]}; nullopt when it does not decode.
std::optional<std::vector<cloudSession>> parseCloudList(const std::string& body);

// The task "cloud". Never returns.
void cloudPollLoop();
// One poll (also run as the one-shot task "cloud").
void pollCloudOnce();
// Mirrors the list into the table; returns how many entries became rows.
int applyCloud(State& st, const std::vector<cloudSession>& list);
// Drops every cloud session from the table.
void removeCloud(State& st);
std::string cloudProjectKey(const std::string& name, const cloudSession& entry);
std::string normStatus(const std::string& text);
// The status line: a German text from the table, with value (a number, a host, a status line)
// in place of its "%s". Read back as shown, in the UI language.
void setCloudState(const std::string& text, const std::string& value = "");
std::string getCloudState();

// Tests: forget the status memory (last status, archive times, toast flag).
void resetCloudMemory();
