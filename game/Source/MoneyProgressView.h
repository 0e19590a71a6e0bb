#pragma once
/// The floating label above a money-producing building: its store out of its cap, "12/50$".

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Source {

class MoneyProgressView final : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  /// The plate behind the text, shown and hidden with it (an empty plate reads as a broken label).
  engine::Ref<engine::Image> background;

  void SetProgress(int current, int target);
  /// Shows or hides the label and its plate; the indicator's object stays active.
  void Show(bool value);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
