#include "BoundsData.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

ENGINE_REGISTER_COMPONENT(BoundsData)

namespace {
/// How a box is written in level files: {"center": [...], "size": [...]}.
struct BoxFields {
  Box& box;
  void Reflect(engine::FieldVisitor& v) {
    engine::Vec3 center = box.center, size = box.Size();
    v.Field("center", center);
    v.Field("size", size);
    box = Box::FromCenterSize(center, size);
  }
};
}  // namespace

Box BoundsData::GetBounds() const {
  engine::Vec3 p = GetTransform().Position();
  engine::Vec3 center = engine::Vec3(p.x, 0.0f, p.z) + _localBounds.center;
  return Box::FromCenterSize(center, _localBounds.Size() * GetTransform().LossyScale());
}

void BoundsData::Reflect(engine::FieldVisitor& v) {
  BoxFields fields{_localBounds};
  v.Field("_localBounds", fields);
  v.Field("Connections", Connections);
}
