#pragma once
/// One pin of the goal markers: a round badge with the trade's icon (a flag for the finish), a tip
/// on the badge's rim that points the way, and a word under it saying what is there (over it when
/// the tip points down).

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"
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
  /// Points from the badge's centre to the tip's centre.
  float pointerDistance = 26.0f;
  /// What the pin stands for, in words.
  engine::Ref<engine::Text> caption;
  std::string buildingCaption;
  std::string workersCaption;
  std::string zoneCaption;
  std::string finishCaption;
  /// Points from the badge's centre to its outline: the caption keeps outside it.
  float badgeRadius = 31.0f;

  /// Puts the pin where the marker says, with its icon, its tip turned the marker's way.
  void Show(const GoalMarker& marker);
  /// What the pin covers on screen, in pixels, when it shows this marker: a square of the marker's
  /// radius round its centre (the badge and its tip) and the caption.
  engine::ScreenRect Footprint(const GoalMarker& marker) const;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// Where the caption's centre goes: under the badge, or over it when the tip points down.
  engine::Vec3 CaptionCentre(const GoalMarker& marker) const;
};

}  // namespace Source::UI
