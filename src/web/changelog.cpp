/*
 * Embeds the release notes into the program at build time and turns their text into version
 * entries, one for each "## " line, each collecting the "- " lines that follow it.
 */
#include "web/changelog.h"

#include <string_view>

#include "base/embed.h"
#include "base/text.h"

// data/changelog.md comes in through the assembler (cmake sets ORVISK_CHANGELOG_MD to its path).
#ifndef ORVISK_CHANGELOG_MD
#error "ORVISK_CHANGELOG_MD must name data/changelog.md"
#endif

ORVISK_EMBED(changelog_md, ORVISK_CHANGELOG_MD)

std::string_view changelogText() { return changelog_md(); }

std::vector<clEntry> parseChangelog(const std::string& text) {
  std::vector<clEntry> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string::npos) end = text.size();
    std::string line = trimSpace(std::string_view(text).substr(i, end - i));
    if (line.rfind("## ", 0) == 0)
      out.push_back({line.substr(3), {}});
    else if (line.rfind("- ", 0) == 0 && !out.empty())
      out.back().items.push_back(line.substr(2));
    i = end + 1;
  }
  return out;
}

std::vector<clEntry> changelog() { return parseChangelog(std::string(changelogText())); }
