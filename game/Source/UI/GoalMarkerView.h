#pragma once
/// One pin of the goal markers: a round badge with the trade's icon (a flag for the finish), a tip
/// on the badge's rim that points the way, and a word under it saying what is there (over it when
/// the tip points down).

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Source::UI {

struct GoalMarker;

class GoalMarkerView final : public engine::Component {
 public:
  /// The tip's layers (its outline under the badge's, its fill over it): rounded squares whose
  /// corner points the way, placed on the badge's rim by code.
  std::vector<engine::Ref<engine::GameObject>> pointers;
  engine::Ref<engine::Image> icon;
  engine::AssetRef<engine::Sprite> builderSprite;
  engine::AssetRef<engine::Sprite> cookSprite;
  engine::AssetRef<engine::Sprite> medicSprite;
  engine::AssetRef<engine::Sprite> farmerSprite;
  engine::AssetRef<engine::Sprite> finishSprite;
  /// Pixels from the badge's centre to the tip's centre.
  float pointerDistance = 26.0f;
  /// What the pin stands for, in words.
  engine::Ref<engine::Text> caption;
  std::string buildingCaption;
  std::string workersCaption;
  std::string zoneCaption;
  std::string finishCaption;
  /// Pixels from the badge's centre to its outline: the caption keeps outside it.
  float badgeRadius = 31.0f;

  /// Puts the pin where the marker says, with its icon, its tip turned the marker's way.
  void Show(const GoalMarker& marker);
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::UI
