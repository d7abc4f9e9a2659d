// Album covers: decoding within bounds (hostile files show the mascot, never hang or crash), the
// centred crop, the box filter and the rounded corners, on real decoded pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/config.h"
#include "base/files.h"
#include "base/log.h"
#include "base/wide.h"
#include "media/artdecode.h"
#include "media/mediaart.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/support.h"

// The writer itself is compiled once, with the test support's PNG files.
#include <stb/stb_image_write.h>

using namespace testsupport;

namespace {

void append(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
}

// w × h RGBA pixels from a function of the position.
template <class F>
std::vector<uint8_t> pixels(int w, int h, F colour) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t c = colour(x, y);  // 0xRRGGBB
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
    }
  return px;
}

template <class F>
std::string png(int w, int h, F colour) {
  std::string out;
  auto px = pixels(w, h, colour);
  stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

template <class F>
std::string jpeg(int w, int h, F colour) {
  std::string out;
  auto px = pixels(w, h, colour);
  stbi_write_jpg_to_func(append, &out, w, h, 4, px.data(), 95);
  return out;
}

// The pixel (x, y) of scaleArt's output as 0xRRGGBB.
uint32_t at(const std::vector<uint8_t>& px, int size, int x, int y) {
  const uint8_t* p = &px[(size_t(size) * size_t(y) + size_t(x)) * 4];
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(ArtDecode, ThreeFormatsByTheirContent) {
  auto red = [](int, int) { return 0xFF0000u; };
  auto img = decodeArt(png(4, 3, red));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->format, "png");
  EXPECT_EQ(img->w, 4);
  EXPECT_EQ(img->h, 3);
  auto j = decodeArt(jpeg(16, 16, red));
  ASSERT_TRUE(j);
  EXPECT_EQ(j->format, "jpeg");
  // A one-pixel GIF (87a, white), written out by hand.
  const unsigned char gif[] = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0,
                               0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  auto g = decodeArt(std::string(reinterpret_cast<const char*>(gif), sizeof gif));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->format, "gif");
  EXPECT_EQ(g->rgba[0], 255);
}

TEST(ArtDecode, HostileFilesAreRefusedBeforeTheirPixels) {
  std::string err;
  // A PNG header that claims 30,000 × 30,000 (3.6 GB of pixels) in a file of a few bytes.
  std::string huge = png(2, 2, [](int, int) { return 0u; });
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) huge[at + size_t(i)] = char(v >> (24 - 8 * i));
  };
  put32(16, 30000);
  put32(20, 30000);
  EXPECT_FALSE(decodeArt(huge, &err));
  EXPECT_NE(err, "");

  // A JPEG cut in the middle of its data.
  std::string whole = jpeg(64, 64, [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 4); });
  EXPECT_TRUE(decodeArt(whole));
  EXPECT_FALSE(decodeArt(whole.substr(0, whole.size() / 3), &err)) << "a grey half picture is no cover";

  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"text", "hello, this is no picture"},
      {"PNG signature only", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"JPEG start only", std::string("\xFF\xD8\xFF", 3)},
      {"more than the byte bound", std::string(kArtMaxBytes + 1, '\0')},
  };
  for (const auto& r : refused) EXPECT_FALSE(decodeArt(r.bytes)) << r.what;
}

TEST(ArtDecode, CornerCover) {
  const struct {
    int x, y, size, radius;
    double cover;
  } cases[] = {
      {0, 0, 52, 0, 1},      // radius 0: sharp corners
      {0, 0, 52, 12, 0},     // far outside the corner's circle
      {26, 0, 52, 12, 1},    // the top edge's middle is not in a corner
      {11, 11, 52, 12, 1},   // inside the circle
      {51, 51, 52, 12, 0},
      {3, 3, 52, 12, 0.479}, // centre (3.5, 3.5) lies 12.02 from (12, 12): the fringe, 0.5 − 0.02
      {0, 12, 52, 12, 1},    // on the circle's row: no longer a corner (comparisons are strict)
  };
  for (const auto& c : cases)
    EXPECT_NEAR(cornerCover(c.x, c.y, c.size, c.radius), c.cover, 0.001) << c.x << "," << c.y << " r" << c.radius;
  // The four corners are mirror images.
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) {
      double c = cornerCover(x, y, 40, 10);
      EXPECT_DOUBLE_EQ(cornerCover(39 - x, y, 40, 10), c);
      EXPECT_DOUBLE_EQ(cornerCover(x, 39 - y, 40, 10), c);
      EXPECT_DOUBLE_EQ(cornerCover(39 - x, 39 - y, 40, 10), c);
    }
}

TEST(ArtScale, CentredSquareBoxFilteredAndRounded) {
  // 640 × 480: the centred 480 square spans columns 80 to 559. Outside it the picture is red.
  auto wide = decodeArt(png(640, 480, [](int x, int) { return x < 80 || x >= 560 ? 0xFF0000u : 0x00FF00u; }));
  ASSERT_TRUE(wide);
  auto px = scaleArt(*wide, 52, 0, 0x000000);
  ASSERT_EQ(px.size(), 52u * 52u * 4u);
  for (int y = 0; y < 52; y++)
    for (int x = 0; x < 52; x++) ASSERT_EQ(at(px, 52, x, y), 0x00FF00u) << x << "," << y;

  // A 30 × 30 cover at 52 repeats source pixels: a checker keeps pure colours.
  auto small = decodeArt(png(30, 30, [](int x, int) { return x < 15 ? 0x0000FFu : 0xFFFFFFu; }));
  ASSERT_TRUE(small);
  px = scaleArt(*small, 52, 0, 0);
  EXPECT_EQ(at(px, 52, 0, 10), 0x0000FFu);
  EXPECT_EQ(at(px, 52, 51, 10), 0xFFFFFFu);

  // Box filter: a 2 × 1-striped 8 × 8 picture at 4 averages each 2 × 2 box.
  auto stripes = decodeArt(png(8, 8, [](int x, int) { return x % 2 ? 0xC8C8C8u : 0x000000u; }));
  ASSERT_TRUE(stripes);
  px = scaleArt(*stripes, 4, 0, 0);
  EXPECT_EQ(at(px, 4, 1, 1), 0x646464u);

  // Radius size / 2 makes a disc; outside it is the background (COLORREF 0x00BBGGRR).
  auto white = decodeArt(png(52, 52, [](int, int) { return 0xFFFFFFu; }));
  ASSERT_TRUE(white);
  px = scaleArt(*white, 52, 26, RGB(10, 20, 30));
  EXPECT_EQ(at(px, 52, 0, 0), 0x0A141Eu);
  EXPECT_EQ(at(px, 52, 26, 26), 0xFFFFFFu);
  EXPECT_EQ(at(px, 52, 26, 1), 0xFFFFFFu) << "the disc reaches the edge's middle";
  EXPECT_GT(at(px, 52, 26, 0) & 0xFF, 0xF8u) << "its outermost row is almost all inside";
  for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255);
}

// The cover file in the configuration folder: a new sequence number loads, the same one does not,
// a hostile file leaves no cover (the card shows its mascot).
TEST(ArtFile, SequenceNumberDecidesAndHostileFilesLeaveNoCover) {
  TempAppData home(true);
  Canvas cv(60, 60);
  auto draws = [&] { return drawArt(cv.dc, 0, 0, 52, 12, 0); };
  std::string blue = png(20, 20, [](int, int) { return 0x0000FFu; });
  ASSERT_TRUE(writeFile(artPath(), blue));
  setArtSeq(101, true);
  ASSERT_TRUE(draws());
  EXPECT_EQ(cv.at(26, 26), RGB(0, 0, 255));

  // The same number with another file: nothing reloads.
  ASSERT_TRUE(writeFile(artPath(), png(20, 20, [](int, int) { return 0xFF0000u; })));
  setArtSeq(101, true);
  ASSERT_TRUE(draws());
  EXPECT_EQ(cv.at(26, 26), RGB(0, 0, 255));

  std::string hugeHeader = blue;
  for (int i : {16, 20}) {
    hugeHeader[size_t(i)] = 0, hugeHeader[size_t(i) + 1] = 0;
    hugeHeader[size_t(i) + 2] = char(0x75), hugeHeader[size_t(i) + 3] = char(0x30);  // 30,000
  }
  std::string jpg = jpeg(32, 32, [](int, int) { return 0x00FF00u; });
  const struct {
    const char* what;
    std::string bytes;
    bool has;
  } hostile[] = {
      {"30,000 × 30,000 header", hugeHeader, true},
      {"no picture", "not an image", true},
      {"no cover reported", blue, false},
      {"a JPEG cut short", jpg.substr(0, 40), true},
  };
  int64_t seq = 200;
  for (const auto& h : hostile) {
    ASSERT_TRUE(writeFile(artPath(), blue));
    setArtSeq(++seq, true);
    ASSERT_TRUE(draws()) << h.what;
    ASSERT_TRUE(writeFile(artPath(), h.bytes));
    setArtSeq(++seq, h.has);
    EXPECT_FALSE(draws()) << h.what;
  }

  // 200 MB on disk: refused by its size, without reading it all.
  {
    HANDLE f = CreateFileW(u16(artPath()).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 200LL << 20;
    ASSERT_TRUE(SetFilePointerEx(f, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(f));
    CloseHandle(f);
  }
  setArtSeq(++seq, true);
  EXPECT_FALSE(draws());
  DeleteFileW(u16(artPath()).c_str());
  setArtSeq(0, false);
}

// What the log says about a cover that is not shown: the first 8 bytes in full, and the real reason
// for a file too large to read (it is there, not missing).
TEST(ArtFile, LogNamesTheReasonAndTheFirstBytes) {
  TempAppData home(true);
  int64_t seq = 300;
  auto logAfter = [&](const std::string* bytes) {
    writeFile(logPath(), "");
    if (bytes) {
      EXPECT_TRUE(writeFile(artPath(), *bytes));
    } else {
      DeleteFileW(u16(artPath()).c_str());
    }
    setArtSeq(++seq, true);
    return readFile(logPath());
  };
  const std::string notImage = "not an image", shortFile = "ab";
  const struct {
    const char* what;
    const std::string* bytes;
    const char* expected;
  } cases[] = {
      {"all 8 bytes, blank-separated", &notImage,
       "musik: Cover-Bild nicht dekodierbar: unbekanntes Format (Anfang 6e 6f 74 20 61 6e 20 69)\n"},
      {"missing bytes show as 00", &shortFile,
       "musik: Cover-Bild nicht dekodierbar: unbekanntes Format (Anfang 61 62 00 00 00 00 00 00)\n"},
  };
  for (const auto& c : cases) {
    std::string log = logAfter(c.bytes);
    EXPECT_NE(log.find(c.expected), std::string::npos) << c.what << "\n" << log;
  }

  std::string log = logAfter(nullptr);
  EXPECT_NE(log.find("musik: Cover-Datei fehlt: "), std::string::npos) << log;
  EXPECT_EQ(log.find("fehlt: Fehler 2"), std::string::npos) << "the error as text, not a bare number\n" << log;

  {
    HANDLE f = CreateFileW(u16(artPath()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(f, "\x89PNG\r\n\x1a\n", 8, &put, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = 17LL << 20;
    ASSERT_TRUE(SetFilePointerEx(f, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(f));
    CloseHandle(f);
  }
  writeFile(logPath(), "");
  setArtSeq(++seq, true);
  log = readFile(logPath());
  EXPECT_EQ(log.find("Cover-Datei fehlt"), std::string::npos) << "a file over 16 MiB is there\n" << log;
  EXPECT_NE(log.find("musik: Cover-Bild nicht dekodierbar: zu groß"), std::string::npos) << log;
  EXPECT_NE(log.find("(Anfang 89 50 4e 47 0d 0a 1a 0a)"), std::string::npos) << log;
  DeleteFileW(u16(artPath()).c_str());
  setArtSeq(0, false);
}

}  // namespace
