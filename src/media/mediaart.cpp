/*
 * Keeps the current cover in file-level state guarded by artMu. setArtSeq, which may run on any
 * thread, reads and decodes media-art.img when the sequence number changes. drawArt on the GUI
 * thread scales the image once per size and background, then blits the cached pixels. Reading and
 * decoding happen outside the lock, so drawing never waits on the file.
 */
#include "media/mediaart.h"

#include <memory>
#include <mutex>
#include <vector>

#include "base/config.h"
#include "base/files.h"
#include "base/log.h"
#include "base/wide.h"
#include "media/artdecode.h"
#include "media/mediawin.h"
#include "win/win32.h"

namespace {

std::mutex artMu;
// This is the last sequence number taken; a call with the same number returns at once.
int64_t artSeq = 0;
std::shared_ptr<const artImage> artImg;
// Holds scaleArt's output for artPixSize and artPixBg. It is emptied whenever the image changes,
// which forces a fresh scale.
std::vector<uint8_t> artPixels;
int artPixSize = 0;
COLORREF artPixBg = 0;

// The first 8 bytes as "89 50 4e 47 …"; bytes the file does not have show as 00.
std::string artHead(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < 8; i++) {
    char hex[4];
    // The 4-byte buffer holds two hex digits and the terminator.
    snprintf(hex, sizeof hex, "%02x", i < bytes.size() ? unsigned(uint8_t(bytes[i])) : 0u);
    if (i) out += ' ';
    out += hex;
  }
  return out;
}

// The first bytes of a file too large to read whole.
std::string fileHead(const std::string& path) {
  // The sharing flags let the file be opened while another process has it open for writing or
  // deletion. A failed open returns an empty string, which artHead shows as eight 00.
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  char buf[8];
  DWORD got = 0;
  if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) got = 0;
  CloseHandle(h);
  return std::string(buf, got);
}

}  // namespace

std::string artPath() { return configDir() + "\\media-art.img"; }

void setArtSeq(int64_t seq, bool has) {
  {
    std::lock_guard<std::mutex> lock(artMu);
    if (seq == artSeq) return;
    // The number is claimed before the file is read, so a repeat call arriving during the read
    // returns early.
    artSeq = seq;
  }
  std::shared_ptr<const artImage> img;
  if (has) {
    uint32_t code = 0;
    // One byte over the bound is enough to refuse the file without reading the rest.
    auto bytes = readWholeFile(artPath(), &code, kArtMaxBytes);
    if (!bytes && code == ERROR_FILE_TOO_LARGE) {
      logf("musik: Cover-Bild nicht dekodierbar: zu groß (über %zu Bytes) (Anfang %s)", kArtMaxBytes,
           artHead(fileHead(artPath())).c_str());
    } else if (!bytes) {
      logf("musik: Cover-Datei fehlt: %s", lastErrorText(code).c_str());
    } else {
      std::string err;
      if (auto got = decodeArt(*bytes, &err)) {
        logf("musik: Cover angezeigt (%s, %dx%d)", got->format.c_str(), got->w, got->h);
        img = std::make_shared<const artImage>(std::move(*got));
      } else {
        logf("musik: Cover-Bild nicht dekodierbar: %s (Anfang %s)", err.c_str(), artHead(*bytes).c_str());
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(artMu);
    // Without has, or after any failure, img is still null here, so the cover is cleared.
    artImg = std::move(img);
    artPixels.clear();
  }
  if (mediaHwnd) InvalidateRect(mediaHwnd, nullptr, FALSE);
}

bool drawArt(HDC dc, int x, int y, int size, int radius, COLORREF background) {
  std::lock_guard<std::mutex> lock(artMu);
  if (!artImg || size <= 0) return false;
  // The cache is rebuilt only when it is empty or when size or background differ from the cached
  // ones.
  if (artPixels.empty() || artPixSize != size || artPixBg != background) {
    artPixels = scaleArt(*artImg, size, radius, background);
    artPixSize = size;
    artPixBg = background;
  }
  if (artPixels.empty()) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = size;
  // The negative height marks rows top to bottom, matching scaleArt. 32-bit BI_RGB reads each
  // pixel as blue, green, red, unused.
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, size, size, 0, 0, 0, size, artPixels.data(), &bi, DIB_RGB_COLORS);
  return true;
}
