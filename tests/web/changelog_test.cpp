// The release notes the program carries (data/changelog.md), as the settings page shows them.
#include <gtest/gtest.h>

#include "base/version.h"
#include "web/changelog.h"

namespace {

// The release notes shipped in the program: a heading, then sections newest first, each a release
// version with at least one note.
TEST(Changelog, EmbeddedNotesAreWellFormed) {
  std::string_view text = changelogText();
  ASSERT_EQ(text.substr(0, 12), "# Changelog\n");
  auto entries = changelog();
  ASSERT_FALSE(entries.empty());
  for (size_t i = 0; i < entries.size(); i++) {
    const auto& e = entries[i];
    EXPECT_TRUE(versionKey(e.version).valid && e.version[0] == 'v') << e.version;
    EXPECT_FALSE(e.items.empty()) << e.version;
    for (const auto& item : e.items) EXPECT_FALSE(item.empty()) << e.version;
    if (i > 0) {
      EXPECT_TRUE(newer(entries[i - 1].version, e.version)) << entries[i - 1].version << " before " << e.version;
    }
  }
}

}  // namespace
