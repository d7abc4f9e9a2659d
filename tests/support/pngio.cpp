#include "support/pngio.h"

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
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::string*>(ctx);
  out->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

bool write(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  std::string bytes;
  if (!stbi_write_png_to_func(append, &bytes, w, h, 4, rgba.data(), w * 4)) return false;
  return testsupport::writeFile(path, bytes);
}

bool read(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
  std::string bytes = testsupport::readFile(path);
  if (bytes.empty()) return false;
  int n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                            &w, &h, &n, 4);
  if (!px) return false;
  rgba.assign(px, px + size_t(w) * h * 4);
  stbi_image_free(px);
  return true;
}

}  // namespace pngio
