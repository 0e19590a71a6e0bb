/*
 * Steers one worker per call: its record is copied from the input, changed in four steps and
 * stored at the same index of the result. The follow decision comes first because the movement
 * switch acts on it within the same call, whereas a state set inside the switch only steers a
 * later step. Distances are taken once, from the position the worker had on entry.
 */
#include "Source/Jobs/CrowdPointsMoveJob.h"

#include <cmath>
#include <limits>

#include "Source/Extensions_And_Helpers/MathHelpers.h"
#include "Source/Jobs/CrowdJobMath.h"

namespace Source::Jobs {

using engine::Vec3;
using Source::Extensions_And_Helpers::MathHelpers;
using Source::Structs_and_enums::EFollowState;

Source::Structs_and_enums::FollowCounts CrowdPointsMoveJob::CountStates(std::span<const PointTransformData> points) {
  Source::Structs_and_enums::FollowCounts counts;
  for (const PointTransformData& p : points) counts.Count(p);
  return counts;
}

void CrowdPointsMoveJob::Execute(int index, int nFollow, int nBuilding) const {
  PointTransformData r(PointTransformDatas[static_cast<size_t>(index)]);
  const Vec3 p = r.CurrentPosition();
  const float step = Speed * DeltaTime;
  const float dBuilding = Distance(p, r.TargetBuildingPosition);
  const float dFree = Distance(p, r.FreeRidePosition());
  const float dLeader = Distance(p, PlayerPosition);
  float moveX = 0.0f, moveZ = 0.0f;

  // 1. Follow decision.
  if (r.FollowState == EFollowState::FreeRide || r.FollowState == EFollowState::FollowPlayer) {
    // Current followers face the same test as newcomers, so a count of 21 sends them back to
    // FreeRide too.
    bool follows = r.Type == PlayerColor && nFollow <= 20 && dLeader < MaxFollowDistance;
    r.FollowState = follows ? EFollowState::FollowPlayer : EFollowState::FreeRide;
  }
  // 2. Area arrival.
  if (!engine::VecEqual(r.CurrentBounds().center, r.TargetBounds.center)) {
    // The worker's own target area wins over the player's last one when both are within 0.1.
    if (r.TargetBounds.Distance(p) < 0.1f) {
      r.SetCurrentBounds(r.TargetBounds);
    } else if (PlayerLastBounds.Distance(p) < 0.1f) {
      r.SetCurrentBounds(PlayerLastBounds);
    }
  }
  // 3. Movement by state.
  switch (r.FollowState) {
    case EFollowState::FreeRide:
      if (dLeader < Radius + PlayerRadius) {
        Vec3 u = DirectionOrNaN(p - PlayerPosition);
        // Fades the push out with distance: with Radius 0.5 and PlayerRadius 1, it is full at 1.0,
        // half at 1.25 and gone at 1.5.
        float f = MathHelpers::ClampedMap(dLeader, 2.0f * Radius, Radius + PlayerRadius, 1.0f, 0.0f);
        moveX = step * f * u.x;
        moveZ = step * f * u.z;
      } else {
        Vec3 v = DirectionOrNaN(p - r.FreeRidePosition());
        // Full pace from two radii outward, none within one. FreeRideSpeed divides the move, so a
        // larger value walks slower.
        float f = MathHelpers::ClampedMap(dFree, 2.0f * Radius, Radius, 1.0f, 0.0f);
        moveX = -step * f * v.x / r.FreeRideSpeed;
        moveZ = -step * f * v.z / r.FreeRideSpeed;
      }
      break;
    case EFollowState::Teleportation:
      // The jump happens in one step; the state is left in a step that already starts within
      // Radius of the target.
      if (Distance(p, r.TargetTeleportPosition) > Radius) {
        r.SetCurrentPosition(r.TargetTeleportPosition);
      } else {
        r.FollowState = EFollowState::FreeRide;
      }
      break;
    case EFollowState::FollowPlayer: {
      r.TargetBounds = PlayerBounds;
      Vec3 a;
      if (engine::VecEqual(r.CurrentBounds().center, PlayerBounds.center) || PlayerBounds.Contains(p)) {
        a = PlayerPosition;
      } else {
        // Aims halfway between two area centres: centres at x 0 and 10 give 5. PlayerLastBounds
        // serves as the stepping stone when the areas don't touch.
        const Box& o = r.CurrentBounds().Intersects(PlayerBounds) ? PlayerBounds : PlayerLastBounds;
        a = (r.CurrentBounds().center + o.center) * 0.5f;
      }
      Vec3 w = a - p;
      float s = dLeader;
      // Too close to the aim for a usable direction, so a small offset supplies one, and its
      // length replaces the leader distance.
      if (glm::length(w) < 0.1f) {
        Vec3 o = JitterOffset(Rho(index), 0.05f);
        r.SetCurrentPosition(p + o);
        w = o;
        s = glm::length(o);
      }
      // With Radius 0.5 and PlayerRadius 1, distance 2 gives 0, 2.5 gives half and 3 gives full
      // pace.
      float m = MathHelpers::Map(s, PlayerRadius + 2.0f * Radius, 2.0f * PlayerRadius + 2.0f * Radius, 0.0f, 1.0f);
      float len = glm::length(w);
      moveX = step * m * w.x / len;
      moveZ = step * m * w.z / len;
      // This step's move still heads for the player.
      if (TargetBuildingid != 0 && nBuilding <= TargetCount) {
        r.FollowState = EFollowState::FollowBuilding;
        r.TargetBuildingPosition = TargetBuildingPosition;
        r.TargetBuildingId = TargetBuildingid;
      }
      break;
    }
    case EFollowState::FollowBuilding:
      if (dBuilding > PlayerRadius) {
        Vec3 v = DirectionOrNaN(p - r.TargetBuildingPosition);
        moveX = -step * v.x;
        moveZ = -step * v.z;
      }
      if (TargetCount == 0) r.FollowState = EFollowState::FollowPlayer;
      break;
    case EFollowState::FollowInsideBuilding:
      if (dBuilding > PlayerRadius) {
        Vec3 v = DirectionOrNaN(p - r.TargetBuildingPosition);
        moveX = -step * v.x;
        moveZ = -step * v.z;
      } else {
        r.FollowState = EFollowState::InBuilding;
      }
      break;
    default: break;
  }
  // 4. New position, through the NaN rule. A move that overflowed to infinity is no place to stand
  // either: it is taken out of play the same way.
  const Vec3 now = r.CurrentPosition();
  // Adds to the record's position, not p, which would undo a teleport or jitter.
  Vec3 next(now.x + moveX, 0.0f, now.z + moveZ);
  if (std::isinf(next.x) || std::isinf(next.z)) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    next = Vec3(nan, 0.0f, nan);
  }
  r.SetCurrentPosition(next);
  ResultPointTransformDatas[static_cast<size_t>(index)] = r;
}

}  // namespace Source::Jobs
