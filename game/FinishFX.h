#pragma once
/// The entrance of the level-complete screen: its elements fade and pulse in when it starts.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class FinishFX final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> confettiFX;
  engine::Ref<engine::Text> levelNum;
  engine::Ref<engine::Text> complete;
  engine::Ref<engine::Text> buildingText;
  engine::Ref<engine::GameObject> coins;
  engine::Ref<engine::Image> buildingImage;
  engine::Ref<engine::Image> rays;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::GameObject> buttons;

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void RevealAll();
};
