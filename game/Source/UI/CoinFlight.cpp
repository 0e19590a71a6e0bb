/*
 * Launches a cluster of coin objects that travel to one target, each started a little after the
 * one before. Launch makes all the coins at once and gives each a growing tween and a moving tween
 * with the same delay. When a move completes, the coin runs the shared landing callback and then
 * destroys itself, so nothing here keeps a list of coins.
 */
#include "Source/UI/CoinFlight.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/tween/TransformTweens.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::CoinFlight, "CoinFlight")

namespace Source::UI {

namespace {
// The label's flight: the coins keep its time and ease so that they travel with it.
constexpr float kFlightSeconds = 1.0f;
constexpr float kStartScale = 0.6f;
// Growth takes the first fifth of the one-second flight, so a coin is at full size well before it
// lands.
constexpr float kGrowSeconds = 0.2f;
}  // namespace

void CoinFlight::Reflect(engine::FieldVisitor& v) {
  v.Field("coinTemplate", coinTemplate);
  v.Field("coinCount", coinCount);
  v.Field("stagger", stagger);
  v.Field("spread", spread);
}

void CoinFlight::Launch(const engine::Vec3& from, const engine::Vec3& to, engine::Transform& parent,
                        std::function<void()> onLanded) {
  // On this path the landing callback is not called at all, so a caller can't count on it to
  // finish its own work.
  if (!coinTemplate) {
    engine::Log::Error(fmt::format("CoinFlight on '{}': no coinTemplate, no coins fly", GetGameObject().Name()));
    return;
  }
  engine::Engine& e = GetEngine();
  // The coins share one callback object, so state inside it carries over from one landing to the
  // next.
  auto landed = std::make_shared<std::function<void()>>(std::move(onLanded));
  for (int i = 0; i < coinCount; ++i) {
    engine::GameObject& coin = e.Instantiate(*coinTemplate.Get(), &parent);
    // A small fixed cluster round the source (golden-angle spiral): no draw from the game's random
    // numbers, which would change what a seed replays.
    const float angle = 2.39996f * static_cast<float>(i);
    // The square root spreads the coins evenly over the disc. With 5 coins and a spread of 18,
    // coin 1 starts about 8 from the centre and coin 4 about 16.
    const float radius = i == 0 ? 0.0f : spread * std::sqrt(static_cast<float>(i) / static_cast<float>(coinCount));
    engine::Transform& t = coin.GetTransform();
    t.SetPosition(engine::Vec3(from.x + radius * std::cos(angle), from.y + radius * std::sin(angle), to.z));
    t.SetLocalScale(engine::Vec3(kStartScale));

    engine::Ref<engine::GameObject> self(&coin);
    engine::TweenManager& tweens = e.Tweens();
    // With the defaults the fifth coin waits 4 * 0.07 = 0.28 s and lands at 1.28 s.
    const float delay = stagger * static_cast<float>(i);
    engine::DOScale(tweens, t, 1.0f, kGrowSeconds).SetDelay(delay).SetLink(coin);
    engine::DOMove(tweens, t, to, kFlightSeconds, true)
        .SetEase(engine::Ease::InOutCubic)
        .SetDelay(delay)
        .SetLink(coin)
        .OnComplete([self, landed] {
          if (!self) return;
          if (*landed) (*landed)();
          self->GetEngine().GetScene().Destroy(*self);
        });
  }
}

}  // namespace Source::UI
