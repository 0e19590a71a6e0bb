#pragma once
/// The sign the leader holds up: a board and a paper sheet whose texture shows the trade.

#include "Source/Enums/EWorkerTypes.h"
#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {
class Renderer;
}

namespace Source {

class SignView final : public engine::Component {
 public:
  engine::AssetRef<engine::Texture> builderSprite;
  engine::AssetRef<engine::Texture> medicSprite;
  engine::AssetRef<engine::Texture> cookSprite;
  engine::AssetRef<engine::Texture> farmerSprite;
  engine::Ref<engine::Renderer> signRenderer;
  engine::Ref<engine::Renderer> signPaperRenderer;

  /// Shows or hides the board and the paper together.
  void Show(bool value);
  /// Shown for a trade (hidden for NONE), with the trade's texture on the paper's own material.
  void Set(Source::Enums::EWorkerTypes type);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
