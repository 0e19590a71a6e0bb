#pragma once
/// A scene fixture that places walkable areas: `Area(at, size)` makes an object at `at` carrying
/// a BoundsData of that size (10 x 10 m by default), registered once it is enabled.

#include "BoundsData.h"
#include "support/SceneFixture.h"

namespace test {

class AreaFixture : public SceneFixture {
 protected:
  BoundsData& Area(engine::Vec3 at, engine::Vec3 size = engine::Vec3(10, 0, 10)) {
    auto& o = Spawn("area");
    o.GetTransform().SetPosition(at);
    auto& b = o.AddComponent<BoundsData>();
    b._localBounds = Box::FromCenterSize(engine::Vec3(0), size);
    return b;
  }
};

}  // namespace test
