/*
 * Registers textures and sprites as asset types and gives a field visitor the names under which
 * their members are read.
 */
#include "engine/render/Texture.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_ASSET(Texture)
ENGINE_REGISTER_ASSET(Sprite)

void Texture::Reflect(FieldVisitor& v) {
  v.Field("file", file);
  v.Field("width", width);
  v.Field("height", height);
}

void Sprite::Reflect(FieldVisitor& v) {
  v.Field("texture", texture);
  v.Field("rect", rect);
}

}  // namespace engine
