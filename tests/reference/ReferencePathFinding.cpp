/*
 * Gives each record a registered current area that suits its position, and a target area to walk
 * to. Areas are looked up by equal bounds, and the first match in the registry wins. Random
 * numbers are drawn only for an unregistered target or a free rider that has arrived, so the order
 * of records and branches fixes the whole random sequence.
 */
#include "reference/ReferencePathFinding.h"

#include <cmath>
#include <vector>

#include "BoundsData.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"

namespace reference {

using engine::Vec3;
using Source::Extensions_And_Helpers::RandomHelpers;
using Source::Structs_and_enums::EFollowState;
using Source::Structs_and_enums::PointTransformData;

void FindPathsByFullScan(std::span<PointTransformData> points, const std::vector<BoundsData*>& areas,
                         engine::Random& random) {
  if (areas.empty()) return;
  auto firstEqual = [&](const Box& box) -> BoundsData* {
    for (BoundsData* a : areas) {
      if (a->GetBounds() == box) return a;
    }
    return nullptr;
  };
  // The grid check: the record's position must still lie in the 10 m cell its area is centred on.
  auto passesGridCheck = [](const Vec3& p, const Box& current) {
    // x = 27 gives 20 and x = -3 gives -10; a cast to int would give 0 for the latter.
    return std::floor(p.x / 10.0f) * 10.0f == current.center.x && std::floor(p.z / 10.0f) * 10.0f == current.center.z;
  };
  std::vector<BoundsData*> neighbours;
  for (PointTransformData& record : points) {
    PointTransformData r(record);
    const Vec3 p = r.CurrentPosition();
    if (!firstEqual(r.CurrentBounds())) r.SetCurrentBounds(BoundsData::GetClosestBounds(areas, p)->GetBounds());
    if (!passesGridCheck(p, r.CurrentBounds())) r.SetCurrentBounds(BoundsData::GetClosestBounds(areas, p)->GetBounds());
    if (!firstEqual(r.TargetBounds)) {
      if (BoundsData* current = firstEqual(r.CurrentBounds()); current && !current->Connections.empty()) {
        const engine::Ref<BoundsData>& drawn = RandomHelpers::RandomElement(random, current->Connections);
        // An empty reference leaves the target as it was, but its draw is already spent.
        if (drawn) r.TargetBounds = drawn->GetBounds();
      }
    }
    // Comes after the target search, so a target drawn just above is tested too. Without
    // neighbours the record keeps its target.
    if (r.FollowState == EFollowState::FreeRide && engine::VecEqual(r.CurrentBounds().center, r.TargetBounds.center)) {
      if (BoundsData* current = firstEqual(r.CurrentBounds())) {
        current->OtherNeighbours(neighbours);
        if (!neighbours.empty()) r.TargetBounds = RandomHelpers::RandomElement(random, neighbours)->GetBounds();
      }
    }
    record = r;
  }
}

}  // namespace reference
