/*
 * Tests the edit previews. lineDiff turns an old and a new text into tagged lines within a line
 * budget: 0 unchanged, 1 removed, 2 added. pendingDiff builds such lines from the JSON input of a
 * pending Write, NotebookEdit, Edit or MultiEdit call. It gives nothing for other tools or
 * unreadable input.
 */
#include <gtest/gtest.h>

#include "bridge/diff.h"
#include "bridge/state.h"

namespace {
// Renders each line as kind:text| so a whole diff compares as one string.
std::string show(const std::vector<dline>& ls) {
  std::string s;
  for (auto& l : ls) s += std::to_string(l.k) + ":" + l.t + "|";
  return s;
}
// prefix<from> to prefix<to>, joined by newlines, with none after the last.
std::string lines(int from, int to, const char* prefix) {
  std::string s;
  for (int i = from; i <= to; i++) s += std::string(prefix) + std::to_string(i) + (i < to ? "\n" : "");
  return s;
}
struct req {
  const char* tool;
  std::string input;
};
}  // namespace

// CRLF and LF compare equal, and empty old text gives one removed empty line. Lines after the last
// change are not shown. With budget 6, 10 removed and 10 added lines show 3 per side plus "… 7
// weitere".
TEST(editDiff, lineDiff) {
  static const struct {
    std::string oldT, newT;
    int budget;
    const char* want;
  } cases[] = {
      {"a\nb\nc", "a\nB\nc", 6, "0:a|1:b|2:B|"},
      {"", "x\ny", 6, "1:|2:x|2:y|"},
      {"a\r\nb", "a\nc", 6, "0:a|1:b|2:c|"},
      {"same", "same", 6, "0:same|"},
      {lines(1, 10, "o"), lines(1, 10, "n"), 6,
       "1:o1|1:o2|1:o3|1:… 7 weitere|2:n1|2:n2|2:n3|2:… 7 weitere|"},
      {"keep\nx\ntail", "keep\ny\nz\ntail", 6, "0:keep|1:x|2:y|2:z|"},
  };
  for (auto& c : cases) EXPECT_EQ(show(lineDiff(c.oldT, c.newT, c.budget)), c.want) << c.oldT;
}

// Write with max 14 shows 14 of its 20 lines plus a count of the other 6. In MultiEdit, the first
// edit shrinks to 4 lines per side, edits are separated by ⋯, and the third edit is left out as "…
// 2 weitere Zeilen".
TEST(editDiff, pendingDiffByTool) {
  nlohmann::json multi = {{"edits",
                           {{{"old_string", lines(1, 6, "a")}, {"new_string", lines(1, 6, "b")}},
                            {{"old_string", "x"}, {"new_string", "y"}},
                            {{"old_string", "never"}, {"new_string", "shown"}}}}};
  static const struct {
    req r;
    int max;
    const char* want;
  } cases[] = {
      {{"Write", nlohmann::json({{"content", lines(1, 20, "w")}}).dump()}, 14,
       "2:w1|2:w2|2:w3|2:w4|2:w5|2:w6|2:w7|2:w8|2:w9|2:w10|2:w11|2:w12|2:w13|2:w14|0:… 6 weitere Zeilen|"},
      {{"NotebookEdit", R"x({"new_source":"print(1)"})x"}, 14, "2:print(1)|"},
      {{"Edit", R"({"old_string":"a","new_string":"b"})"}, 6, "1:a|2:b|"},
      {{"MultiEdit", multi.dump()}, 14,
       "1:a1|1:a2|1:a3|1:a4|1:… 2 weitere|2:b1|2:b2|2:b3|2:b4|2:… 2 weitere|0:⋯|1:x|2:y|0:⋯|0:… 2 weitere Zeilen|"},
      {{"Bash", R"({"command":"ls"})"}, 14, ""},
      {{"Edit", "[1]"}, 14, ""},
      {{"Edit", "kaputt"}, 14, ""},
  };
  for (auto& c : cases) {
    Pending p;
    p.Tool = c.r.tool;
    p.ToolInput = c.r.input;
    EXPECT_EQ(show(pendingDiff(p, c.max)), c.want) << c.r.tool;
  }
}
