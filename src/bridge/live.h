/*
 * Declares the live-feed entry, its 40-entry cap and the snapshot handed to the display, plus the
 * text helpers that fill entries.
 */
#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct liveEntry {
  std::chrono::system_clock::time_point at;
  std::string icon;
  std::string label;
  std::string detail;
  std::string out;
  /* liveOutput matches this to attach a result. */
  std::string toolID;
  bool failed = false;
};

struct Session;

constexpr size_t liveFeedMax = 40;

std::string trimOut(std::string_view text);
std::string firstOutputLine(std::string_view rawResponse);
std::string liveIcon(std::string_view toolName);

struct liveSnap {
  std::string project;
  std::vector<liveEntry> entries;
};
liveSnap liveSnapshot(const std::vector<Session>& sessions);
