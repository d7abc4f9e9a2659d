/*
 * Decodes cover bytes into premultiplied RGBA through stb_image, compiled here with only the PNG,
 * JPEG and GIF loaders. It then scales the centred square into a card-sized opaque blue-green-red
 * square with rounded corners. decodeArt refuses input by byte size, by signature, by a missing
 * JPEG end marker and by header dimensions, all before any pixel is decoded. scaleArt reads
 * decodeArt's output and calls cornerCover for each output pixel.
 */
#include "media/artdecode.h"

#include <algorithm>
#include <cmath>

// Only the formats the helper hands over, kept to this file; stb refuses a side beyond the bound by
// itself too.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// The format is recognised only by leading signature bytes; the file name plays no part. An empty
// string marks an unknown format.
std::string formatOf(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "png";
  if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF) return "jpeg";
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return "gif";
  return "";
}

// A null err is allowed; the reason is then dropped.
void setErr(std::string* err, std::string text) {
  if (err) *err = std::move(text);
}

}  // namespace

std::optional<artImage> decodeArt(std::string_view bytes, std::string* err) {
  if (bytes.size() > kArtMaxBytes) {
    setErr(err, "zu groß (" + std::to_string(bytes.size()) + " Bytes)");
    return std::nullopt;
  }
  std::string format = formatOf(bytes);
  if (format.empty()) {
    setErr(err, "unbekanntes Format");
    return std::nullopt;
  }
  // A JPEG cut short decodes as a half-grey picture: without its end marker it is no cover.
  if (format == "jpeg" && bytes.substr(bytes.size() > 4096 ? bytes.size() - 4096 : 0).find("\xFF\xD9") ==
                              std::string_view::npos) {
    setErr(err, "JPEG ohne Ende");
    return std::nullopt;
  }
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // This fits in int because the size was bounded by kArtMaxBytes above.
  int len = int(bytes.size());
  int w = 0, h = 0, comp = 0;
  // The header alone first: a huge picture in a small file is refused before its pixels exist.
  if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
    setErr(err, stbi_failure_reason() ? stbi_failure_reason() : "kaputt");
    return std::nullopt;
  }
  // This repeats the kArtMaxSide bound on the header's sides so that err can report the
  // dimensions.
  if (w <= 0 || h <= 0 || w > kArtMaxSide || h > kArtMaxSide) {
    setErr(err, "zu groß (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return std::nullopt;
  }
  // Requesting 4 channels makes stb expand any source to RGBA. comp receives the file's own
  // channel count, which is not used afterwards.
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  if (!px) {
    setErr(err, stbi_failure_reason() ? stbi_failure_reason() : "kaputt");
    return std::nullopt;
  }
  artImage img;
  img.w = w;
  img.h = h;
  img.format = format;
  // The copy takes exactly w × h × 4 bytes, after which stb's buffer is freed.
  img.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    unsigned a = img.rgba[i + 3];
    // This is an integer premultiply: colour 200 with alpha 128 becomes 200*128/255 = 100. Alpha
    // 255 leaves colours as they are, and alpha 0 makes them 0.
    for (int c = 0; c < 3; c++) img.rgba[i + c] = uint8_t(img.rgba[i + c] * a / 255);
  }
  return img;
}

double cornerCover(int x, int y, int size, int radius) {
  if (radius <= 0) return 1;
  // Work is done at the pixel's centre. r and e are where the corner circles' centres lie on each
  // axis.
  double px = x + 0.5, py = y + 0.5, r = radius, e = size - radius;
  double cx, cy;
  if (px < r && py < r) {
    cx = r, cy = r;
  } else if (px > e && py < r) {
    cx = e, cy = r;
  } else if (px < r && py > e) {
    cx = r, cy = e;
  } else if (px > e && py > e) {
    cx = e, cy = e;
  } else {
    return 1;
  }
  // d is the signed distance from the arc, negative inside. The one-pixel band around the arc is
  // ramped linearly.
  double d = std::hypot(px - cx, py - cy) - r;
  if (d <= -0.5) return 1;
  if (d >= 0.5) return 0;
  // With size 10 and radius 3, pixel (0,1) has centre (0.5,1.5), distance 2.915 to (3,3), d =
  // -0.085, so cover is 0.585. Pixel (0,0) gives d = 0.536 and cover 0.
  return 0.5 - d;
}

std::vector<uint8_t> scaleArt(const artImage& img, int size, int radius, uint32_t background) {
  // An empty result means nothing to draw: the size is non-positive, or the image is empty or
  // shorter than its sides say.
  if (size <= 0 || img.w <= 0 || img.h <= 0 || img.rgba.size() < size_t(img.w) * size_t(img.h) * 4) return {};
  std::vector<uint8_t> out(size_t(size) * size_t(size) * 4);
  int side = std::min(img.w, img.h);
  // The crop is centred: a 400×300 image gives side 300, left 50, top 0.
  int left = (img.w - side) / 2, top = (img.h - side) / 2;
  // A COLORREF keeps red in the low byte, then green, then blue.
  const double bg[3] = {double(background & 0xFF), double((background >> 8) & 0xFF), double((background >> 16) & 0xFF)};
  for (int i = 0; i < size; i++) {
    // Row band i spans [y0,y1) of the source square; side 300 scaled to size 100 gives 3 rows per
    // band.
    int y0 = top + int(int64_t(side) * i / size), y1 = top + int(int64_t(side) * (i + 1) / size);
    // When enlarging (side < size) a band can be empty, so it is widened to one source row.
    if (y1 <= y0) y1 = y0 + 1;
    for (int j = 0; j < size; j++) {
      int x0 = left + int(int64_t(side) * j / size), x1 = left + int(int64_t(side) * (j + 1) / size);
      if (x1 <= x0) x1 = x0 + 1;
      // Boxes of more than 64 pixels sample every other row and column, about a quarter of the
      // reads.
      int step = int64_t(y1 - y0) * (x1 - x0) > 64 ? 2 : 1;
      double sum[3] = {0, 0, 0};
      int n = 0;
      for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
          const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.w) + size_t(x)) * 4];
          for (int c = 0; c < 3; c++) sum[c] += p[c];
          n++;
        }
      double cover = cornerCover(j, i, size, radius);
      uint8_t* o = &out[(size_t(size) * size_t(i) + size_t(j)) * 4];
      for (int c = 0; c < 3; c++) {
        double mean = sum[c] / n;
        // Partly covered corner pixels are blended toward the background; cover 0 yields the
        // background itself.
        if (cover < 1) mean = (mean - bg[c]) * cover + bg[c];
        o[2 - c] = uint8_t(int(mean));  // blue, green, red
      }
      // The output is forced opaque; the premultiplied colours are averaged as stored.
      o[3] = 255;
    }
  }
  return out;
}
