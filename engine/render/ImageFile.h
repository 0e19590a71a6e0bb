#pragma once
/// Image files: PNG (and the other formats stb_image reads) in, PNG out. Pixels are RGBA8, rows
/// from the top of the image down.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ImageRGBA {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  /// The pixel at (x, y), y counted from the top.
  const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

/// Reads an image; on failure returns an empty image and sets `error` to what went wrong.
ImageRGBA LoadImageFile(const std::filesystem::path& path, std::string& error);
/// Writes a PNG; false with `error` set when the file cannot be written.
bool SavePng(const std::filesystem::path& path, const ImageRGBA& image, std::string& error);

}  // namespace engine
