/*
 * Reads the GL back buffer into a tightly packed RGB image, and encodes such an image as a PNG. A
 * size of zero or less gives an empty Image, which savePng turns into an error, so a caller can
 * chain the two and test only the second result.
 */
#include "platform/backend/desktop/Screenshot.hpp"

#include <cstring>

#include <stb_image_write.h>

#include "platform/backend/desktop/Gl.hpp"

namespace sv::desktop {

void Image::at(int x, int y, std::uint8_t out[3]) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  std::memcpy(out, &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3], 3);
}

Image readFramebuffer(int width, int height) {
  Image img;
  if (width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  auto row = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
  // Rows are packed without padding to match `raw`: at GL's default alignment of 4, a row 5 pixels
  // wide would take 16 bytes instead of 15 and run past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  img.rgb.resize(raw.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&img.rgb[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(height - 1 - y) * row], row);
  return img;
}

bool savePng(const Image& image, const std::string& path, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = "nothing was drawn to save";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace sv::desktop
