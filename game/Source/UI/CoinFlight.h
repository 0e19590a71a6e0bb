#pragma once
/// Coins for a money gain: a few small coin images that fly the same way as the "+N$" label, from
/// the source's screen point to the money counter in 1 s (ease in-out cubic), one after another a
/// little apart. Each coin that reaches the counter raises the given event and goes away, so the
/// counter can be heard taking them in one by one.
///
/// It rides on the money label's template; the coins themselves are made under a parent that
/// outlives the label (the label is gone at about 1 s, the last coin lands later).

#include <functional>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace Source::UI {

class CoinFlight final : public engine::Component {
 public:
  /// One coin: a small UI image.
  engine::TemplateRef<engine::GameObject> coinTemplate;
  int coinCount = 5;
  /// Seconds between one coin's start and the next.
  float stagger = 0.07f;
  /// How far apart the coins start, in pixels: they leave from a small cluster, not one point.
  float spread = 18.0f;

  /// Starts `coinCount` coins under `parent` from the screen point `from` to `to`; each calls
  /// `onLanded` once when it arrives (so the callback must hold handles, not raw pointers).
  void Launch(const engine::Vec3& from, const engine::Vec3& to, engine::Transform& parent,
              std::function<void()> onLanded);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::UI
