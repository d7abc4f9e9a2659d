/*
 * Checks that u16 gives the expected UTF-16 unit count and that u8 restores the exact bytes.
 */
#include <gtest/gtest.h>

#include "win/win32.h"

TEST(Win32Text, Utf8RoundTrip) {
  static const struct { const char* in; size_t wlen; } cases[] = {
      {"", 0}, {"abc", 3}, {"Bereit \xE2\x9C\x94", 8}, {"\xF0\x9F\x90\xBE", 2},
  };
  for (auto& c : cases) {
    std::wstring w = u16(c.in);
    EXPECT_EQ(w.size(), c.wlen) << c.in;
    EXPECT_EQ(u8(w), c.in);
  }
}
