#pragma once
/// The crowd's path finding as a literal scan of the area registry for every search, one record
/// after another (the steps are CrowdPathFinder's). CrowdPathFinder::Run must give the same records.

#include <span>
#include <vector>

#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/core/Random.h"

class BoundsData;

namespace reference {

/// One pass over `points` on the registered `areas`, drawing from `random` in array order.
void FindPathsByFullScan(std::span<Source::Structs_and_enums::PointTransformData> points,
                         const std::vector<BoundsData*>& areas, engine::Random& random);

}  // namespace reference
