#pragma once
/// The HUD: level name, crowd counter, money counter and task list; it also starts the money
/// flights to the counter and opens the win screen.

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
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
  /// The pause button's own canvas, above the tutorial's overlay: it stays while the tutorial keeps
  /// the rest of the HUD hidden or a card waits for a tap, so a new player can pause from the first
  /// moment; it goes with the HUD on the win screen.
  engine::Ref<engine::Canvas> pauseCanvas;
  engine::TemplateRef<Source::MoneyPickupView> moneyPickupViewTemplate;
  engine::TemplateRef<Source::UI::WinScreenView> winScreenTemplate;
  engine::Ref<engine::Text> levelTasksText;
  engine::Ref<engine::Text> levelNameText;
  engine::Ref<engine::Text> crowdCountText;
  engine::Ref<engine::RectTransform> moneyTextAnchor;
  engine::Ref<engine::GameObject> findCarText;
  engine::Ref<engine::GameObject> canvasTransform;
  std::optional<std::vector<engine::Ref<Source::UI::TaskView>>> displayedTasks;
  /// Raised each time a coin of a money flight reaches the money counter (a few per gain).
  engine::Event onCoinLanded;

  void SetTasksText(const std::vector<std::string>& texts);
  void SetTasksState(const std::vector<bool>& flags);
  /// A "+{value}$" label flying from `from`'s screen point (the leader's when not given) to the
  /// money counter, under canvasTransform, with the coins of the label's CoinFlight if it has one.
  void ShowMoneyPickup(int value, std::optional<engine::Vec3> from = std::nullopt);
  /// Hides the HUD (the pause button too) and opens the win screen under this object.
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
