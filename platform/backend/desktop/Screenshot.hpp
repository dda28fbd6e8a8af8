#pragma once
// Reading back what was drawn, and saving it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace sv::desktop {

// RGB pixels, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // The pixel at (x, y) counted from the top left; black outside.
  void at(int x, int y, std::uint8_t out[3]) const;
};

// The current framebuffer (before the swap), turned top row first.
Image readFramebuffer(int width, int height);
// Writes the image; false with the reason.
bool savePng(const Image& image, const std::string& path, std::string& error);

}  // namespace sv::desktop
