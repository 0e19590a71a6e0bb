#pragma once
/// The crowd's path finding as a literal scan of the area registry for every search, one record
/// after another (the steps are CrowdPathFinder's). CrowdPathFinder::Run must give the same records.

#include <span>

#include "Source/Structs_and_enums/PointTransformData.h"

namespace reference {

/// One pass over `points`, drawing from the shared generator in array order.
void FindPathsByFullScan(std::span<Source::Structs_and_enums::PointTransformData> points);

}  // namespace reference
