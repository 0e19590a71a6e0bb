/*
 * Loads image files into tightly packed RGBA8 pixels and writes such pixels out as PNG, with stb
 * doing the decoding and encoding. Failures come back as a message starting with the path.
 */
#include "engine/render/ImageFile.h"

#include <cstring>

// Private to this file, so they never stand in for the system's stb build that other libraries use.
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

ImageRGBA LoadImageFile(const std::filesystem::path& path, std::string& error) {
  ImageRGBA image;
  int channels = 0;
  // The final 4 makes stb expand or convert to RGBA; channels receives the file's own count, which
  // is not used.
  stbi_uc* data = stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 4);
  if (!data) {
    error = path.string() + ": cannot read the image (" + stbi_failure_reason() + ")";
    return ImageRGBA{};
  }
  // Widening to size_t first keeps the product from overflowing int on large images.
  image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
  stbi_image_free(data);
  return image;
}

bool SavePng(const std::filesystem::path& path, const ImageRGBA& image, std::string& error) {
  // The writer trusts the dimensions, so a mismatched vector would be read out of bounds: 2 by 2
  // needs exactly 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    error = path.string() + ": no image to write";
    return false;
  }
  std::error_code ec;
  // The error code only stops this from throwing; a folder that could not be made shows up as a
  // failed write below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    error = path.string() + ": cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace engine
