// Album covers as pixels: the file's bytes decoded within bounds (PNG, JPEG, GIF by content), the
// centred square scaled down with a box filter, and the corners rounded against the card's
// background. No Windows headers; the card blits what scaleArt returns.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cover larger than this on disk or on a side is not decoded (the mascot shows instead).
inline constexpr size_t kArtMaxBytes = size_t(16) << 20;
inline constexpr int kArtMaxSide = 4096;

// A decoded cover: w × h pixels of red, green, blue and alpha, colour premultiplied by alpha.
struct artImage {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string format;  // "png", "jpeg" or "gif"
};

// The cover in bytes, or nullopt with the reason in *err: not one of the three formats, damaged,
// or beyond the bounds (checked from the header, before any pixel is decoded).
std::optional<artImage> decodeArt(std::string_view bytes, std::string* err = nullptr);

// How much of pixel (x, y) lies inside a size × size square with corners of radius, 0 to 1.
double cornerCover(int x, int y, int size, int radius);

// size × size pixels of 4 bytes (blue, green, red, 255), rows top to bottom: the centred square
// of img box-filtered to size, its corners blended into background (a COLORREF).
std::vector<uint8_t> scaleArt(const artImage& img, int size, int radius, uint32_t background);
