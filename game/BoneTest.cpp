/*
 * Expresses this object's transform in the bone's space, once in Start and again in each Update;
 * without a bone, both matrices hold the object's own world matrix.
 */
#include "BoneTest.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

ENGINE_REGISTER_COMPONENT(BoneTest)

engine::Mat4 BoneTest::Relative() const {
  const engine::Mat4 self = GetTransform().LocalToWorld();
  engine::GameObject* b = bone.Get();
  return b ? b->GetTransform().WorldToLocal() * self : self;
}

void BoneTest::Start() { bindPose = Relative(); }

void BoneTest::Update() { pose = Relative(); }

void BoneTest::Reflect(engine::FieldVisitor& v) { v.Field("bone", bone); }
