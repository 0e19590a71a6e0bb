#pragma once
/// The HUD: level name, crowd counter, money counter and task list. (Money flights and the win
/// screen come with the user interface.)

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

namespace Source::UI {
class TaskView;
}

namespace Source::Controllers {

class UIController final : public engine::Component {
 public:
  engine::TemplateRef<Source::UI::TaskView> taskViewTemplate;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Canvas> gameCanvas;
  engine::TemplateRef<engine::GameObject> moneyPickupViewTemplate;
  engine::TemplateRef<engine::GameObject> winScreenTemplate;
  engine::Ref<engine::Text> levelTasksText;
  engine::Ref<engine::Text> levelNameText;
  engine::Ref<engine::Text> crowdCountText;
  engine::Ref<engine::RectTransform> moneyTextAnchor;
  engine::Ref<engine::GameObject> findCarText;
  engine::Ref<engine::GameObject> canvasTransform;
  std::optional<std::vector<engine::Ref<Source::UI::TaskView>>> displayedTasks;

  /// What was shown, for the HUD's later parts and for tests.
  struct MoneyPickup {
    int value;
    std::optional<engine::Vec3> from;
  };
  std::vector<MoneyPickup> _moneyPickups;
  std::optional<std::pair<int, int>> _winScreen;  // reward, level number

  void SetTasksText(const std::vector<std::string>& texts);
  void SetTasksState(const std::vector<bool>& flags);
  void ShowMoneyPickup(int value, std::optional<engine::Vec3> from = std::nullopt);
  void ShowWinScreen(int reward, int lvlNum);
  void ShowGameUI(bool value);
  void SetLevelNameText(const std::string& name);
  void SetCrowdCountText(const std::string& value);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::Controllers
