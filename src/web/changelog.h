// The release notes built into the program and the reader of their text. No notes are written
// yet: the list is empty.
#pragma once
#include <string>
#include <vector>

// One version of the release notes and its items, in the order of the text.
struct clEntry {
  std::string version;
  std::vector<std::string> items;
  bool operator==(const clEntry&) const = default;
};

// "## " starts a version, "- " adds an item to the last one; every other line is ignored.
std::vector<clEntry> parseChangelog(const std::string& text);
// The embedded release notes, parsed.
std::vector<clEntry> changelog();
