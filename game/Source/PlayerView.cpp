/*
 * Passes the player's state on to the parts that show it: animator, sign, renderers, mark and
 * message. SetType records the trade and starts the sign's change, which a tween sequence carries
 * out by moving _signRigWeight and copying it to the rig on each update. References are tested
 * before use, so a part left unset is skipped.
 */
#include "Source/PlayerView.h"

#include "Source/SignView.h"
#include "Source/UI/TradeDropMessage.h"
#include "engine/animation/Animator.h"
#include "engine/animation/RigWeight.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

ENGINE_REGISTER_COMPONENT_AS(Source::PlayerView, "PlayerView")

namespace Source {

using Source::Enums::EWorkerTypes;

const int PlayerView::SpeedHash = engine::Animator::StringToHash("Speed");

bool PlayerView::IsLeaderCollider(const engine::Collider& other) {
  return other.GetGameObject().LayerName() == "Player";
}

void PlayerView::SetType(EWorkerTypes type) {
  currentPickupType = type;
  ShowSign(type);
}

// Changes only what is displayed; currentPickupType keeps its value unless the call comes through
// SetType.
void PlayerView::ShowSign(EWorkerTypes type) {
  // Killed where it is: the new blend starts from the current weight, so a trade picked while
  // the pose still moves continues smoothly.
  _signShowSequence.Kill(false);
  engine::TweenManager& tweens = GetEngine().Tweens();
  _signShowSequence = tweens.CreateSequence();
  const float target = type == EWorkerTypes::NONE ? 0.0f : kRaisedWeight;
  engine::Tween blend = tweens.To<float>(
      *this, [this] { return _signRigWeight; }, [this](float w) { _signRigWeight = w; }, target, kSignBlendSeconds);
  blend.OnUpdate([this] {
    // The rig is looked up again at each update, so the weight goes on blending even while there
    // is no rig to receive it.
    if (engine::RigWeight* rig = signRig.Get()) rig->weight = _signRigWeight;
  });
  _signShowSequence.Append(blend);
  // Inserted at time 0, the sign switches as the blend starts, although this line follows the
  // Append. NONE is passed on too.
  _signShowSequence.InsertCallback(0.0f, [view = signView, type] {
    if (SignView* v = view.Get()) v->Set(type);
  });
}

void PlayerView::SetSpeed(float speed) {
  if (animator) animator->SetFloat(SpeedHash, speed);
}

void PlayerView::Show(bool value) {
  if (renderer) renderer->SetEnabled(value);
  if (shadowRenderer) shadowRenderer->SetEnabled(value);
  if (mark) mark->SetActive(value);
  // Only hiding touches the message; showing the player again does not bring it back.
  if (!value && tradeDropMessage) tradeDropMessage->Hide();
}

void PlayerView::TellTradeDropped(EWorkerTypes dropped, bool workersWentIn) {
  if (tradeDropMessage) tradeDropMessage->Tell(dropped, workersWentIn);
}

void PlayerView::Reflect(engine::FieldVisitor& v) {
  v.Field("animator", animator);
  v.Field("signRig", signRig);
  v.Field("signView", signView);
  v.Field("renderer", renderer);
  v.Field("shadowRenderer", shadowRenderer);
  v.Field("mark", mark);
  v.Field("tradeDropMessage", tradeDropMessage);
  v.Field("currentPickupType", currentPickupType);
}

}  // namespace Source
