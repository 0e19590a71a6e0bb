#pragma once
/// The HUD icon of the leader's trade: hidden while the leader carries none.

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {
class Image;
}

namespace Source::UI {

class FollowTypeView final : public engine::Component {
 public:
  engine::AssetRef<engine::Sprite> builderSprite;
  engine::AssetRef<engine::Sprite> cookSprite;
  engine::AssetRef<engine::Sprite> medicSprite;
  engine::AssetRef<engine::Sprite> farmerSprite;
  engine::Ref<engine::Image> image;

  /// Polls the leader's trade every fixed step.
  void FixedUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::UI
