/*
 * Turns tiles of coloured cells into one labelled contact-sheet image and checks it against a
 * stored PNG. fromRows builds a tile from text rows through a colour callback. render measures
 * every tile's bounding box and label, picks one cell size for the whole sheet, and lays the cells
 * out left to right, then top to bottom. In each cell it draws a checker, then the pixels, then
 * the label, into a packed-colour buffer. matchesGolden renders and encodes with stb_image_write,
 * writes the result under the build folder, and then either overwrites the reference or decodes it
 * with stb_image and counts differing pixels.
 */
#include "sheet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_easy_font.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// This target builds without the program and its include folders.
#include "../support/pixels.h"

namespace sheet {

namespace {

// Sheet colours are 24-bit values in the same form render uses for tile colours after masking off
// their top byte.
constexpr uint32_t paper = 0xFFFFFF;
constexpr uint32_t checkA = 0xDCDCDC, checkB = 0xECECEC;
constexpr uint32_t ink = 0x202020;
// Labels are drawn at twice the font's own units; labelWidth and drawLabel both apply this factor,
// so centring matches the drawn text.
constexpr int labelScale = 2;
// Margin in pixels: render leaves it at each side of a cell, above the art, between the art and
// the label, and below the label.
constexpr int pad = 12;
// Upper bound used only to pick the column count; a single cell wider than this still gets one
// column, so the sheet can be wider.
constexpr int maxSheetWidth = 1400;

// Under Wine the Linux file system is drive Z:.
std::string hostPath(const std::string& unixPath) {
#ifdef _WIN32
  return "Z:" + unixPath;
#else
  return unixPath;
#endif
}

// Bounding box in cell units; w and h count cells, so a lone pixel has size 1 x 1.
struct Box {
  int64_t x0 = 0, y0 = 0, w = 0, h = 0;
};

// Scans every pixel for the smallest and largest coordinates. Example: pixels at (-2, 3) and (4,
// 5) give x0 -2, y0 3, w 7, h 3. An empty tile yields the all-zero box, so render draws no checker
// for it.
Box boxOf(const Tile& t) {
  if (t.px.empty()) return {};
  int64_t x0 = t.px[0].X, y0 = t.px[0].Y, x1 = x0, y1 = y0;
  for (const auto& p : t.px) {
    x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
  }
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// stb_easy_font takes a non-const char pointer to zero-terminated text, so the string is copied
// into a buffer with a trailing zero.
std::vector<char> mutableText(const std::string& s) {
  std::vector<char> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

// Width in pixels: the font's width in its own units, scaled by labelScale.
int labelWidth(const std::string& s) {
  auto t = mutableText(s);
  return stb_easy_font_width(t.data()) * labelScale;
}

// stb_easy_font gives axis-aligned quads of four vertices (x, y, z floats and four colour bytes).
void drawLabel(const testsupport::Pixels& cv, int64_t x, int64_t y, const std::string& s) {
  auto t = mutableText(s);
  std::vector<char> buf(s.size() * 400 + 400);
  // Printed at the origin, so vertex positions are offsets from the label's top-left corner, which
  // x and y then shift. The quad count returned bounds the loop below, so only quads written to
  // buf are read.
  int quads = stb_easy_font_print(0, 0, t.data(), nullptr, buf.data(), int(buf.size()));
  for (int q = 0; q < quads; q++) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int v = 0; v < 4; v++) {
      float fx, fy;
      // Each vertex takes 16 bytes, with x as the float at offset 0 and y at offset 4; memcpy
      // reads them out of the char buffer.
      std::memcpy(&fx, &buf[size_t(q * 4 + v) * 16], 4);
      std::memcpy(&fy, &buf[size_t(q * 4 + v) * 16 + 4], 4);
      minX = std::min(minX, fx), maxX = std::max(maxX, fx);
      minY = std::min(minY, fy), maxY = std::max(maxY, fy);
    }
    // Coordinates are truncated to whole font units before scaling, so each quad becomes a block
    // measured in steps of labelScale pixels.
    cv.fill(x + int64_t(minX) * labelScale, y + int64_t(minY) * labelScale, int64_t(maxX - minX) * labelScale,
            int64_t(maxY - minY) * labelScale, ink);
  }
}

// Returns the whole file, or an empty string if it can't be opened; matchesGolden treats empty as
// a missing reference.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool spit(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  // A directory error lands in ec instead of throwing; if the folder still doesn't exist, the open
  // fails and the function returns false.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  // The stream state after the write reports a failed open as well as a failed write.
  return bool(f);
}

// Callback for stb_image_write: appends each chunk to the std::string passed as ctx.
void appendBytes(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
}

std::string encodePng(const Image& img) {
  std::string bytes;
  // Four channels with a row stride of w * 4 bytes, matching the tightly packed rgba vector.
  stbi_write_png_to_func(appendBytes, &bytes, img.w, img.h, 4, img.rgba.data(), img.w * 4);
  return bytes;
}

}  // namespace

// Joins with a slash and applies hostPath; the two macros have to be defined by the build as
// Unix-style folders for this to compile.
std::string sourcePath(const std::string& rel) { return hostPath(std::string(ORVISK_SOURCE_UNIX) + "/" + rel); }
std::string buildPath(const std::string& rel) { return hostPath(std::string(ORVISK_BUILD_UNIX) + "/" + rel); }

// Each byte of each row becomes a candidate cell at (column, row), and the colorer also gets the
// row count n. Rows may differ in length, since each row's own size bounds x. Cells the colorer
// returns nothing for are left out of px.
Tile fromRows(const std::string& label, const std::vector<std::string>& rows, const Colorer& color) {
  Tile t{label, {}};
  int n = int(rows.size());
  for (int y = 0; y < n; y++)
    for (int x = 0; x < int(rows[size_t(y)].size()); x++)
      if (auto c = color((unsigned char)rows[size_t(y)][size_t(x)], x, y, n)) t.px.push_back({x, y, *c});
  return t;
}

Tile fromRows(const std::string& label, const std::vector<std::string>& rows, const itemart::Item& palette) {
  // Adapts the palette to a Colorer by calling colorAt with the same letter, position and row
  // count, plus a final argument of 0.
  return fromRows(label, rows, [&](unsigned char ch, int x, int y, int n) { return palette.colorAt(ch, x, y, n, 0); });
}

// Every cell has the same size, taken from the largest drawing and the widest label. Example at
// scale 8: 15 x 12 art with labels no wider than 120 pixels gives cellW 120 + 24 = 144 and cellH
// 96 + 16 + 36 = 148. Then 1400 / 144 gives 9 columns, so 64 tiles take 8 lines.
Image render(const std::vector<Tile>& tiles, int scale) {
  std::vector<Box> boxes;
  // artW and artH start at 1 so a sheet of empty tiles still has a non-zero cell.
  int64_t artW = 1, artH = 1, textW = 0;
  for (const auto& t : tiles) {
    boxes.push_back(boxOf(t));
    artW = std::max(artW, boxes.back().w), artH = std::max(artH, boxes.back().h);
    textW = std::max<int64_t>(textW, labelWidth(t.label));
  }
  int64_t textH = 8 * labelScale;
  int64_t cellW = std::max(artW * scale, textW) + 2 * pad;
  int64_t cellH = artH * scale + textH + 3 * pad;
  // The upper bound keeps a short list from spreading over unused columns. Using max(size, 1)
  // keeps that bound at least the lower one, as std::clamp requires.
  int64_t cols = std::clamp<int64_t>(maxSheetWidth / cellW, 1, std::max<int64_t>(int64_t(tiles.size()), 1));
  int64_t lines = (int64_t(tiles.size()) + cols - 1) / cols;

  Image img;
  // At least one line tall, so an empty tile list gives one blank cell rather than a zero-height
  // image.
  img.w = int(cols * cellW), img.h = int(std::max<int64_t>(lines, 1) * cellH);
  std::vector<uint32_t> px(size_t(img.w) * img.h);
  const testsupport::Pixels cv{px.data(), img.w, img.h};
  cv.fill(0, 0, img.w, img.h, paper);
  for (size_t i = 0; i < tiles.size(); i++) {
    const Box& b = boxes[i];
    // Tile i sits in column i % cols and line i / cols.
    int64_t cx = int64_t(i) % cols * cellW, cy = int64_t(i) / cols * cellH;
    // The drawing centred over the label, on a checker of its own cells so its size shows.
    int64_t ax = cx + (cellW - b.w * scale) / 2, ay = cy + pad + (artH - b.h) * scale / 2;
    // The checker covers only the tile's own box, in cells counted from its top-left corner. It is
    // drawn before the pixels so drawn cells cover it.
    for (int64_t y = 0; y < b.h; y++)
      for (int64_t x = 0; x < b.w; x++) cv.fill(ax + x * scale, ay + y * scale, scale, scale, (x + y) % 2 ? checkB : checkA);
    for (const auto& p : tiles[i].px)
      cv.fill(ax + (p.X - b.x0) * scale, ay + (p.Y - b.y0) * scale, scale, scale, p.C & 0xFFFFFF);
    // The label is centred on the cell, pad below the art area. Since cellH is artH * scale +
    // textH + 3 * pad, that leaves pad below the label too.
    drawLabel(cv, cx + (cellW - labelWidth(tiles[i].label)) / 2, cy + 2 * pad + artH * scale, tiles[i].label);
  }
  img.rgba = cv.rgba();
  return img;
}

::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<Tile>& tiles) {
  Image img = render(tiles);
  std::string png = encodePng(img);
  // The rendered sheet is written before any comparison, so a failing or missing reference leaves
  // a picture to inspect.
  std::string actual = buildPath("sheets/" + name + ".png");
  std::string golden = sourcePath("tests/golden/itemart/" + name + ".png");
  if (!spit(actual, png)) return ::testing::AssertionFailure() << "cannot write " << actual;
  const char* upd = std::getenv("ORVISK_UPDATE_GOLDEN");
  // Only the exact value 1 switches to update mode: the reference is replaced with the same bytes
  // and the test passes without comparing.
  if (upd && std::string(upd) == "1") {
    if (!spit(golden, png)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }
  std::string want = slurp(golden);
  // An unreadable file and a zero-byte file both count as missing.
  if (want.empty())
    return ::testing::AssertionFailure() << golden << " is missing; review " << actual
                                         << " and rewrite the reference with ORVISK_UPDATE_GOLDEN=1";
  int w = 0, h = 0, n = 0;
  // Requesting 4 channels makes stb_image expand the reference to RGBA whatever its stored format,
  // so it lines up byte for byte with img.rgba.
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(want.data()), int(want.size()), &w,
                                            &h, &n, 4);
  if (!px) return ::testing::AssertionFailure() << golden << " is not a readable PNG";
  // Copied so the stb buffer is freed right away, before any early return.
  std::vector<uint8_t> ref(px, px + size_t(w) * h * 4);
  stbi_image_free(px);
  // Checked before the pixel loop, because only equal sizes keep that loop inside both buffers.
  if (w != img.w || h != img.h)
    return ::testing::AssertionFailure() << name << ": sheet is " << img.w << "x" << img.h << ", reference " << w
                                         << "x" << h << "; see " << actual;
  size_t differ = 0;
  // Compares the decoded reference with the in-memory render, not the written file; a pixel counts
  // once if any of its four bytes differ.
  for (size_t i = 0; i < ref.size(); i += 4)
    if (std::memcmp(&ref[i], &img.rgba[i], 4) != 0) differ++;
  if (differ)
    return ::testing::AssertionFailure() << name << ": " << differ << " pixels differ from the reference; see "
                                         << actual;
  return ::testing::AssertionSuccess();
}

}  // namespace sheet
