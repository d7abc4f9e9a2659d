// The release notes built into the program (data/changelog.md) and the reader of their text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One version of the release notes and its items, in the order of the text.
struct clEntry {
  std::string version;
  std::vector<std::string> items;
  bool operator==(const clEntry&) const = default;
};

// "## " starts a version, "- " adds an item to the last one; every other line is ignored.
std::vector<clEntry> parseChangelog(const std::string& text);
// The embedded text as written: "# Changelog", then "## vX.Y.Z" and "- " lines, newest first.
std::string_view changelogText();
// The embedded release notes, parsed.
std::vector<clEntry> changelog();
