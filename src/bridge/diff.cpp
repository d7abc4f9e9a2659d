/*
 * Builds short line-based previews of what a pending file tool call would change, as dline rows
 * whose kind is 0 for context or notes, 1 for removed and 2 for added lines. pendingDiff decodes
 * the tool input JSON and chooses by tool name. Edit trims the common head and tail through
 * lineDiff. Write and NotebookEdit show the new text as added lines. MultiEdit joins one lineDiff
 * per edit. addLimited and clip keep each preview within its line budget by replacing the rest
 * with a count row.
 */
#include "bridge/diff.h"

#include <nlohmann/json.hpp>

#include "base/jsonin.h"
#include "bridge/state.h"

using nlohmann::json;

namespace {

// CRLF pairs are folded to LF first, so "a\r\nb" gives "a","b"; a lone CR stays. Text without LF
// gives one element, empty text gives one empty line, and a trailing LF gives a final empty line.
std::vector<std::string> splitLines(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    s += text[i];
  }
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = s.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

void addLimited(std::vector<dline>& out, const std::vector<std::string>& lines, size_t from, size_t to, int kind,
                int half) {
  // Shows at most half of the rows from..to and sums up the rest in one row of the same kind: half
  // 5 over 8 lines gives 5 rows plus "… 3 weitere".
  size_t n = to > from ? to - from : 0;
  size_t shown = n > size_t(half) ? size_t(half) : n;
  for (size_t i = 0; i < shown; i++) out.push_back({lines[from + i], kind});
  if (n > shown) out.push_back({"… " + std::to_string(n - shown) + " weitere", kind});
}

}  // namespace

std::vector<dline> lineDiff(std::string_view oldText, std::string_view newText, int budget) {
  auto a = splitLines(oldText), b = splitLines(newText);
  size_t p = 0;
  while (p < a.size() && p < b.size() && a[p] == b[p]) p++;
  size_t s = 0;
  while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) s++;
  std::vector<dline> out;
  // Only the last unchanged line before the change is kept as context.
  if (p > 0) out.push_back({a[p - 1], 0});
  // The budget is split evenly between removed and added rows, so budget 7 allows 3 of each.
  int half = budget / 2;
  if (half < 0) half = 0;
  addLimited(out, a, p, a.size() - s, 1, half);
  addLimited(out, b, p, b.size() - s, 2, half);
  return out;
}

std::vector<dline> prefixLines(std::string_view text, int kind) {
  std::vector<dline> out;
  for (auto& l : splitLines(text)) out.push_back({l, kind});
  return out;
}

std::vector<dline> clip(std::vector<dline> lines, int maximum) {
  if (maximum < 0) maximum = 0;
  if (lines.size() <= size_t(maximum)) return lines;
  size_t left = lines.size() - size_t(maximum);
  lines.resize(size_t(maximum));
  lines.push_back({"… " + std::to_string(left) + " weitere Zeilen", 0});
  return lines;
}

std::vector<dline> pendingDiff(const Pending& p, int maximum) {
  json in = parseJsonIn(p.ToolInput);
  if (!in.is_object()) return {};
  auto str = [](const json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (p.Tool == "Edit") return lineDiff(str(in, "old_string"), str(in, "new_string"), maximum);
  if (p.Tool == "Write") return clip(prefixLines(str(in, "content"), 2), maximum);
  if (p.Tool == "NotebookEdit") return clip(prefixLines(str(in, "new_source"), 2), maximum);
  if (p.Tool == "MultiEdit") {
    std::vector<dline> out;
    auto edits = in.find("edits");
    if (edits == in.end() || !edits->is_array()) return {};
    bool first = true;
    for (auto& e : *edits) {
      if (!first) out.push_back({"⋯", 0});
      first = false;
      json el = e.is_object() ? e : json::object();
      // Each edit gets about half of the maximum plus one row. The loop stops once the maximum is
      // reached, and clip trims the joined rows to exactly that.
      auto d = lineDiff(str(el, "old_string"), str(el, "new_string"), maximum / 2 + 1);
      out.insert(out.end(), d.begin(), d.end());
      if (out.size() >= size_t(maximum)) break;
    }
    return clip(std::move(out), maximum);
  }
  return {};
}
