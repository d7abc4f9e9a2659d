#include "web/changelog.h"

#include "base/text.h"

namespace {
// The release history ships with the program once its text is written; until then it is empty.
const char* const embeddedChangelog = "# Changelog\n";
}  // namespace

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

std::vector<clEntry> changelog() { return parseChangelog(embeddedChangelog); }
