/*
 * Compares test output with reference files under tests/golden, or rewrites them when the update
 * variable is exactly "1". path builds the file name for this platform. expectText compares raw
 * bytes, and expectImage compares the size and RGBA bytes of PNGs through pngio. A missing or
 * unwritable file stops the helper through ASSERT, while a difference is reported and the test
 * goes on.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/pngio.h"
#include "support/support.h"
#include "test_paths.h"

namespace golden {

bool updating() {
  const char* v = std::getenv("ORVISK_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

std::string path(const std::string& rel) {
  std::string p = std::string(ORVISK_SOURCE_UNIX) + "/tests/golden/" + rel;
#ifdef _WIN32
  // The checkout is on Linux; Wine shows its root as drive Z:.
  p = "Z:" + p;
  for (auto& c : p)
    if (c == '/') c = '\\';
#endif
  return p;
}

void expectText(const std::string& rel, const std::string& got) {
  std::string file = path(rel);
  if (updating()) {
    // trunc replaces the whole file, so a shorter output leaves no old tail behind.
    std::ofstream out(std::filesystem::u8path(file), std::ios::binary | std::ios::trunc);
    out << got;
    ASSERT_TRUE(out.good()) << file << " could not be rewritten";
    std::cout << "rewrote " << file << "\n";
    return;
  }
  std::ifstream in(std::filesystem::u8path(file), std::ios::binary);
  ASSERT_TRUE(in.good()) << file << " missing: rewrite it with ORVISK_UPDATE_GOLDEN=1";
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got, want.str()) << file << " differs; after an intended change rewrite it with ORVISK_UPDATE_GOLDEN=1";
}

void expectImage(const std::string& rel, int w, int h, const std::vector<uint8_t>& rgba) {
  std::string file = path(rel);
  if (updating()) {
    ASSERT_TRUE(pngio::write(file, w, h, rgba)) << file << " could not be rewritten";
    return;
  }
  int gw = 0, gh = 0;
  std::vector<uint8_t> want;
  ASSERT_TRUE(pngio::read(file, gw, gh, want)) << file << " missing: rewrite it with ORVISK_UPDATE_GOLDEN=1";
  // A match needs both the same size and every byte equal, because equal pixel bytes could still
  // come from a different shape.
  if (gw == w && gh == h && rgba == want) return;
  std::string actual = rel;
  // Slashes become underscores so the copy lands flat in the build folder: "panel/idle.png" gives
  // "panel_idle.png.actual.png".
  for (char& c : actual)
    if (c == '/') c = '_';
  pngio::write(testsupport::buildPath(actual + ".actual.png"), w, h, rgba);
  ADD_FAILURE() << file << " differs; the actual image is in the build folder as " << actual << ".actual.png";
}

}  // namespace golden
