/*
 * Recounts both follow states from the job's input on every call, so parallel calls share no
 * counter and need no counting pass beforehand.
 */
#include "reference/ReferenceSteering.h"

namespace reference {

using Source::Structs_and_enums::EFollowState;

void SteerWithOwnCounts(const Source::Jobs::CrowdPointsMoveJob& job, int index) {
  int followers = 0, buildingWalkers = 0;
  for (const auto& r : job.PointTransformDatas) {
    if (r.FollowState == EFollowState::FollowPlayer) ++followers;
    if (r.FollowState == EFollowState::FollowBuilding) ++buildingWalkers;
  }
  job.Execute(index, followers, buildingWalkers);
}

}  // namespace reference
