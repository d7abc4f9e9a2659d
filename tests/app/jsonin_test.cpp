// Outside JSON: the bounds on nesting and size checked before anything is parsed.
#include "base/jsonin.h"

#include <gtest/gtest.h>

namespace {

// Opens depth levels and then closes them, for example nested(2, "{", "}") gives "{{}}".
std::string nested(int depth, const char* open = "[", const char* close = "]") {
  std::string s;
  for (int i = 0; i < depth; i++) s += open;
  for (int i = 0; i < depth; i++) s += close;
  return s;
}

// Each case must get the same verdict from jsonOutOfBounds, where an empty result means within
// bounds, and from parseJsonIn. Arrays and objects both count as levels. The escaped-backslash
// case closes its string, so the brackets after it count as one level plus kJsonMaxDepth. "[1, 2]"
// is exactly 6 bytes, and one more space goes over the bound.
TEST(JsonIn, DepthAndSizeBounds) {
  const struct {
    const char* why;
    std::string text;
    size_t maxBytes;
    bool taken;
  } cases[] = {
      {"flat object", R"({"a":1,"b":[1,2,{"c":null}]})", kJsonMaxBytes, true},
      {"at the depth bound", nested(kJsonMaxDepth), kJsonMaxBytes, true},
      {"one level more", nested(kJsonMaxDepth + 1), kJsonMaxBytes, false},
      {"objects count as levels", "{\"a\":" + nested(kJsonMaxDepth) + "}", kJsonMaxBytes, false},
      {"a hundred thousand levels", nested(100000), kJsonMaxBytes, false},
      // Brackets inside strings, also after an escaped quote, are text.
      {"brackets in a string", "[\"" + nested(500) + "\"]", kJsonMaxBytes, true},
      {"after an escaped quote", "[\"\\\"" + nested(500) + "\"]", kJsonMaxBytes, true},
      {"escaped backslash ends the string", "[\"\\\\\"," + nested(kJsonMaxDepth) + "]", kJsonMaxBytes, false},
      {"at the size bound", "[1, 2]", 6, true},
      {"one byte over", "[1, 2] ", 6, false},
  };
  for (auto& tc : cases) {
    EXPECT_EQ(jsonOutOfBounds(tc.text, tc.maxBytes).empty(), tc.taken) << tc.why;
    auto j = parseJsonIn<nlohmann::ordered_json>(tc.text, nullptr, tc.maxBytes);
    EXPECT_EQ(!j.is_discarded(), tc.taken) << tc.why;
  }
  // With the default bounds, a syntax error also comes back as a discarded value instead of
  // throwing.
  EXPECT_TRUE(parseJsonIn("{nope").is_discarded());
}

}  // namespace
