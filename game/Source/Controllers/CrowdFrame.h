#pragma once
/// What one frame's crowd steps work on: the crowd's records and characters, the job system and the
/// jobs with this frame's settings filled in (the steps point the jobs' arrays at their storage).

#include <vector>

#include "Source/Jobs/CrowdMoveToPointJob.h"
#include "Source/Jobs/CrowdPointsCollisionJob.h"
#include "Source/Jobs/CrowdPointsMoveJob.h"
#include "Source/Jobs/PointRotationAndSpeedJob.h"
#include "Source/Structs_and_enums/PointTransformData.h"

class BoundsData;

namespace engine {
class JobSystem;
class Random;
}  // namespace engine

namespace Source {
class CrowdCharacters;
}

namespace Source::Controllers {

struct CrowdFrame {
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  /// The crowd's records: every step reads them and leaves its results in them.
  std::vector<PointTransformData>& points;
  /// Record i's character is character i; there may be fewer characters than records.
  CrowdCharacters& characters;
  engine::JobSystem& jobs;
  /// The running game's walkable areas, in the order they were enabled.
  const std::vector<BoundsData*>& areas;
  /// The engine's generator: the path finding's draws.
  engine::Random& random;
  Source::Jobs::CrowdPointsCollisionJob collision;
  Source::Jobs::CrowdPointsMoveJob steering;
  Source::Jobs::PointRotationAndSpeedJob rotation;
  Source::Jobs::CrowdMoveToPointJob transfer;
};

}  // namespace Source::Controllers
