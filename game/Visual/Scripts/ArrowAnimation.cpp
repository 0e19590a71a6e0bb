/*
 * Runs an endless slide on the object's own transform between OnEnable and OnDisable, 0.6 s each
 * way.
 */
#include "Visual/Scripts/ArrowAnimation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TransformTweens.h"

ENGINE_REGISTER_COMPONENT_AS(Visual::Scripts::ArrowAnimation, "ArrowAnimation")

namespace Visual::Scripts {

void ArrowAnimation::Reflect(engine::FieldVisitor& v) { v.Field("toMove", toMove); }

void ArrowAnimation::OnEnable() {
  engine::DOLocalMoveZ(GetEngine().Tweens(), GetTransform(), toMove, 0.6f)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InOutSine)
      .SetId(this);
}

// An endless tween never finishes by itself; left alive, it would compete with the one the next
// OnEnable starts.
void ArrowAnimation::OnDisable() { GetEngine().Tweens().Kill(this, true); }

}  // namespace Visual::Scripts
