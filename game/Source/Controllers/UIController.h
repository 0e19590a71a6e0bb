#pragma once
/// The HUD: level name, crowd counter, money counter and task list; it also starts the money
/// flights to the counter and opens the win screen.

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace Source {
class MoneyPickupView;
}

namespace Source::UI {
class TaskView;
class WinScreenView;
}  // namespace Source::UI

namespace Source::Controllers {

class UIController final : public engine::Component {
 public:
  engine::TemplateRef<Source::UI::TaskView> taskViewTemplate;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Canvas> gameCanvas;
  engine::TemplateRef<Source::MoneyPickupView> moneyPickupViewTemplate;
  engine::TemplateRef<Source::UI::WinScreenView> winScreenTemplate;
  engine::Ref<engine::Text> levelTasksText;
  engine::Ref<engine::Text> levelNameText;
  engine::Ref<engine::Text> crowdCountText;
  engine::Ref<engine::RectTransform> moneyTextAnchor;
  engine::Ref<engine::GameObject> findCarText;
  engine::Ref<engine::GameObject> canvasTransform;
  std::optional<std::vector<engine::Ref<Source::UI::TaskView>>> displayedTasks;

  void SetTasksText(const std::vector<std::string>& texts);
  void SetTasksState(const std::vector<bool>& flags);
  /// A "+{value}$" label flying from `from`'s screen point (the leader's when not given) to the
  /// money counter, under canvasTransform.
  void ShowMoneyPickup(int value, std::optional<engine::Vec3> from = std::nullopt);
  /// Hides the HUD and opens the win screen under this object.
  void ShowWinScreen(int reward, int lvlNum);
  void ShowGameUI(bool value);
  void SetLevelNameText(const std::string& name);
  void SetCrowdCountText(const std::string& value);

  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// Whether the shown task list has had its states once: a task already done when the list
  /// appears is shown ticked without a sound.
  bool _taskStatesShown = false;
};

}  // namespace Source::Controllers
