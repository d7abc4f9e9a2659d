// Reference files under tests/golden/. Exactly ORVISK_UPDATE_GOLDEN=1 rewrites them after an
// intended change; any other run compares and fails on a missing or different file. No Windows
// headers, so native test builds can use it too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// True only when ORVISK_UPDATE_GOLDEN is exactly "1".
bool updating();
// The reference file tests/golden/<rel> of this checkout, as this platform opens it.
std::string path(const std::string& rel);
// got against tests/golden/<rel>, byte for byte (or rewrites the file when updating).
void expectText(const std::string& rel, const std::string& got);
// An RGBA picture of w x h against the PNG tests/golden/<rel> (or rewrites it when updating); a
// differing picture is written to the build folder for review.
void expectImage(const std::string& rel, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace golden
