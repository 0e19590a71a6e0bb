#pragma once
/// Textures and sprites as configuration assets ({"type": "Texture", "fields": {"file": ...}}).
/// The null backend keeps only what they are; the GL backend uploads the image behind `file`.

#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Texture : public Asset {
 public:
  std::string file;  // image file relative to the assets folder
  int width = 0;
  int height = 0;
  void Reflect(FieldVisitor& v) override;
};

class Sprite : public Asset {
 public:
  AssetRef<Texture> texture;
  Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised x, y, width, height inside the texture
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
