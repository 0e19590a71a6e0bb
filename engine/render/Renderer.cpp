/*
 * Resolves which material a renderer draws with, counts property block writes, and lists the
 * fields that are reflected. Derived renderers call the base Reflect first, so the material
 * precedes their own fields.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer)
ENGINE_REGISTER_COMPONENT(SpriteRenderer)

Material& Renderer::GetMaterial() {
  // Made once and then kept: assigning another sharedMaterial later does not change what this
  // renderer draws. Without a shared material it starts from a default one.
  if (!_instance) _instance = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
  return *_instance;
}

const Material* Renderer::ActiveMaterial() const { return _instance ? _instance.get() : sharedMaterial.Get(); }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  _block = block;
  ++_blockWrites;
}

void Renderer::Reflect(FieldVisitor& v) { v.Field("material", sharedMaterial); }

void MeshRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v.Field("mesh", mesh);
  v.Field("lowDetailMesh", lowDetailMesh);
  v.Field("lowDetailBelow", lowDetailBelow);
}

void SpriteRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v.Field("sprite", sprite);
  v.Field("color", color);
}

}  // namespace engine
