// PNG files of RGBA pixels for the reference images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pngio {
bool write(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
bool read(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba);
// The screen pixels of a rectangle, row by row, as 0xRRGGBB; empty when it has no area.
std::vector<uint32_t> grabScreen(int x, int y, int w, int h);
// The whole virtual screen, as a test artefact.
bool saveScreen(const std::string& path);
// The same in two steps, for a test that must not lose the time a PNG takes before its next step:
// the pixels now, the file later.
std::vector<uint32_t> grabWholeScreen();
bool writeScreen(const std::string& path, const std::vector<uint32_t>& px);
}  // namespace pngio
