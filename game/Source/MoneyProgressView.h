#pragma once
/// The floating label above a money-producing building: its store out of its cap, "12/50$".

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Source {

class MoneyProgressView final : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  void SetProgress(int current, int target);
  /// Shows or hides the label; the indicator's object stays active.
  void Show(bool value);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
