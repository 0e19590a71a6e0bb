#pragma once
/// One walkable area of a level: a box relative to its object, and the neighbouring areas a
/// worker may walk on to. (The area registry and neighbour search come with the crowd.)

#include <vector>

#include "Box.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BoundsData final : public engine::Component {
 public:
  /// Default: centre (0, 0, 0), size (10, 0, 10).
  Box _localBounds = Box::FromCenterSize(engine::Vec3(0.0f), engine::Vec3(10.0f, 0.0f, 10.0f));
  std::vector<engine::Ref<BoundsData>> Connections;

  /// The world box: centred on the object's x and z plus the local centre; sized by the world scale.
  Box GetBounds() const;
  void Reflect(engine::FieldVisitor& v) override;
};
