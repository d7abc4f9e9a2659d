/*
 * Reads and writes PNG files of RGBA bytes through stb, and captures screen pixels through GDI. A
 * PNG is first encoded into a string in memory and then written with testsupport::writeFile, and
 * reading loads the whole file before decoding it. A capture comes back as 0xRRGGBB values, and
 * writeScreen turns them back into RGBA bytes for the whole virtual screen, so grabWholeScreen and
 * writeScreen together do what saveScreen does in one call.
 */
#include "support/pngio.h"

#include <windows.h>

#include "support/support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace pngio {

namespace {
// Each chunk stb produces is appended to the string given as ctx, so the finished PNG exists in
// memory before any file is touched.
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::string*>(ctx);
  out->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

bool write(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  std::string bytes;
  // The stride is w * 4, so rows are packed tightly and rgba must hold at least w * h * 4 bytes.
  if (!stbi_write_png_to_func(append, &bytes, w, h, 4, rgba.data(), w * 4)) return false;
  return testsupport::writeFile(path, bytes);
}

bool read(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
  std::string bytes = testsupport::readFile(path);
  if (bytes.empty()) return false;
  int n = 0;
  // The last argument makes stb return RGBA whatever the file stores; n receives the file's own
  // channel count.
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                            &w, &h, &n, 4);
  if (!px) return false;
  rgba.assign(px, px + size_t(w) * h * 4);
  stbi_image_free(px);
  return true;
}

std::vector<uint32_t> grabScreen(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the bitmap top-down, so row 0 is the top row, as the result promises.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint32_t> out;
  if (bmp) {
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY | CAPTUREBLT);
    // Makes sure the blit has finished before the pixel memory is read.
    GdiFlush();
    auto* px = static_cast<const uint32_t*>(bits);
    out.assign(px, px + size_t(w) * h);
    // The top byte of a 32-bit DIB pixel is not a dependable alpha, so it is cleared and pixels
    // compare by colour only.
    for (auto& p : out) p &= 0xFFFFFF;
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return out;
}

std::vector<uint32_t> grabWholeScreen() {
  return grabScreen(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

bool writeScreen(const std::string& path, const std::vector<uint32_t>& px) {
  int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The pixels must match the current virtual screen: at 1920x1080 that is exactly 2,073,600
  // values.
  if (px.empty() || px.size() != size_t(w) * size_t(h)) return false;
  std::vector<uint8_t> rgba(px.size() * 4);
  for (size_t i = 0; i < px.size(); i++) {
    rgba[4 * i] = (px[i] >> 16) & 0xFF;
    rgba[4 * i + 1] = (px[i] >> 8) & 0xFF;
    rgba[4 * i + 2] = px[i] & 0xFF;
    rgba[4 * i + 3] = 255;
  }
  return pngio::write(path, w, h, rgba);
}

bool saveScreen(const std::string& path) { return writeScreen(path, grabWholeScreen()); }

}  // namespace pngio
