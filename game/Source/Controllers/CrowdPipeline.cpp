/*
 * Turns a crowd record into what its character shows: each effect request is cleared before the
 * effect plays, so one request plays once, and visibility follows from the follow state alone.
 */
#include "Source/Controllers/CrowdPipeline.h"


namespace Source::Controllers {

using Source::Structs_and_enums::EFollowState;

bool CrowdPipeline::Visible(const PointTransformData& r) {
  return r.FollowState != EFollowState::Disabled && r.FollowState != EFollowState::Teleportation;
}

void CrowdPipeline::ShowCharacterState(CrowdCharacterView c, PointTransformData& r) {
  if (r.NeedToPlayPickupFX == 1) {
    r.NeedToPlayPickupFX = 0;
    c.PlayPickupFX();
  }
  if (r.NeedToPlaySpawnFX == 1) {
    r.NeedToPlaySpawnFX = 0;
    c.PlaySpawnFX();
  }
  c.SetVisibility(Visible(r));
}

}  // namespace Source::Controllers
