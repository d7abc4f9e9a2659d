// Whole-file reads and atomic replacement: what the old file looks like after each outcome.
#include "base/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "win/win32.h"
#include "support/support.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool exists(const std::string& p) { return GetFileAttributesW(u16(p).c_str()) != INVALID_FILE_ATTRIBUTES; }

// A handle that another program might hold; closed with the row.
struct held {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~held() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

TEST(Files, ReadAndReplace) {
  testsupport::TempDir dir;
  const std::string file = dir.file("data.json");
  struct {
    const char* what;
    const char* before;  // nullptr: no file
    DWORD holdShare;     // 0: not held; else a handle with this share mode stays open
    const char* data;
    bool stillCurrent;
    replaceResult want;
    const char* after;  // nullptr: no file
  } cases[] = {
      {"new file", nullptr, 0, "new", true, replaceResult::ok, "new"},
      {"replaced", "old", 0, "new", true, replaceResult::ok, "new"},
      {"empty data", "old", 0, "", true, replaceResult::ok, ""},
      {"changed by someone else", "old", 0, "new", false, replaceResult::changed, "old"},
      // A reader that allows reads only: the move cannot replace the file; the old bytes stay.
      {"held by a reader", "old", FILE_SHARE_READ, "new", true, replaceResult::failed, "old"},
  };
  for (const auto& c : cases) {
    DeleteFileW(u16(file).c_str());
    if (c.before) ASSERT_TRUE(writeFile(file, c.before));
    held h;
    if (c.holdShare)
      h.h = CreateFileW(u16(file).c_str(), GENERIC_READ, c.holdShare, nullptr, OPEN_EXISTING, 0, nullptr);
    bool asked = false;
    replaceResult r = replaceFile(file, c.data, ".tmp", [&] {
      asked = true;
      return c.stillCurrent;
    });
    CloseHandle(h.h);
    h.h = INVALID_HANDLE_VALUE;
    EXPECT_EQ(int(r), int(c.want)) << c.what;
    EXPECT_EQ(exists(file), c.after != nullptr) << c.what;
    if (c.after) EXPECT_EQ(readFile(file), c.after) << c.what;
    EXPECT_FALSE(exists(file + ".tmp")) << c.what << ": the temporary file is never left behind";
    EXPECT_TRUE(asked) << c.what;
  }

  // Reads: the whole file, a missing file told apart from one that cannot be read, and the cap.
  writeFile(file, std::string(70000, 'x'));
  uint32_t err = 1;
  EXPECT_EQ(readWholeFile(file, &err).value_or("").size(), 70000u);
  EXPECT_EQ(err, 0u);
  EXPECT_FALSE(readWholeFile(file, &err, 1000));
  EXPECT_FALSE(fileMissingError(err));
  EXPECT_FALSE(readWholeFile(dir.file("none.json"), &err));
  EXPECT_TRUE(fileMissingError(err));
  EXPECT_FALSE(readWholeFile(dir.file("nofolder\\x.json"), &err));
  EXPECT_TRUE(fileMissingError(err));
  {
    held h;
    h.h = CreateFileW(u16(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h.h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(readWholeFile(file, &err));
    EXPECT_FALSE(fileMissingError(err)) << "a locked file is not a missing one";
    EXPECT_TRUE(fileBusyError(err));
  }
}
