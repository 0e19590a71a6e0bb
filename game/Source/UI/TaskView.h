#pragma once
/// One entry of the HUD's task list: the task's text and a tick when it is done.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Source::UI {

class TaskView final : public engine::Component {
 public:
  engine::Color completedColor = engine::Color::White();
  engine::Color defaultColor = engine::Color::White();
  engine::Ref<engine::Text> textObj;
  engine::Ref<engine::GameObject> checkMark;
  bool _isCompleted = false;

  void SetText(const std::string& text);
  void SetState(bool value) { _isCompleted = value; }
  void FixedUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::UI
