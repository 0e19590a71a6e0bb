/*
 * Drives the on-screen UI by filling in texts, switching canvases and instantiating templates, and
 * skips whatever reference is not set. SetTasksText builds one view per task and keeps them in
 * displayedTasks; SetTasksState then ticks those views, so it has to come second, with one flag
 * per text. A money pickup makes a label whose coins, on landing, play a sound and raise
 * onCoinLanded for listeners.
 */
#include "Source/Controllers/UIController.h"

#include "Source/Feedback/GameFeedback.h"
#include "Source/MoneyPickupView.h"
#include "Source/UI/CoinFlight.h"
#include "Source/UI/TaskView.h"
#include "Source/UI/WinScreenView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::UIController, "UIController")

namespace Source::Controllers {

// The run-time state, displayedTasks, onCoinLanded and _taskStatesShown, is not visited here.
void UIController::Reflect(engine::FieldVisitor& v) {
  v.Field("taskViewTemplate", taskViewTemplate);
  v.Field("uiCamera", uiCamera);
  v.Field("gameCanvas", gameCanvas);
  v.Field("pauseCanvas", pauseCanvas);
  v.Field("moneyPickupViewTemplate", moneyPickupViewTemplate);
  v.Field("winScreenTemplate", winScreenTemplate);
  v.Field("levelTasksText", levelTasksText);
  v.Field("levelNameText", levelNameText);
  v.Field("crowdCountText", crowdCountText);
  v.Field("moneyTextAnchor", moneyTextAnchor);
  v.Field("findCarText", findCarText);
  v.Field("canvasTransform", canvasTransform);
}

void UIController::SetTasksText(const std::vector<std::string>& texts) {
  if (displayedTasks) {
    for (auto& t : *displayedTasks) {
      if (t) GetEngine().GetScene().Destroy(t->GetGameObject());
    }
  }
  // Replaces the old list, whose objects were just destroyed, with an empty one. This happens
  // before the early return, so without a template the list holds no views and SetTasksState
  // accepts an empty set of flags alone.
  displayedTasks.emplace();
  _taskStatesShown = false;
  if (!taskViewTemplate || !levelTasksText) return;
  for (const std::string& text : texts) {
    engine::GameObject& entry = GetEngine().Instantiate(*taskViewTemplate.Get(), &levelTasksText->GetTransform());
    auto* view = entry.GetComponent<Source::UI::TaskView>();
    view->SetText("- " + text);
    displayedTasks->push_back(engine::Ref<Source::UI::TaskView>(view));
  }
}

void UIController::SetTasksState(const std::vector<bool>& flags) {
  // Flags pair with views by position, so a list of another length changes nothing: two flags for
  // three tasks leave the ticks, the sound state and findCarText as they were.
  if (!displayedTasks || displayedTasks->size() != flags.size()) return;
  bool all = true;
  bool ticked = false;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (Source::UI::TaskView* view = (*displayedTasks)[i].Get()) {
      // Has to read _isCompleted before the next line overwrites it. Flags {1, 1} over views {1,
      // 0} count as a tick because of the second; the same flags sent again do not. Several new
      // ticks in one call share one sound.
      ticked = ticked || (flags[i] && !view->_isCompleted);
      view->_isCompleted = flags[i];
    }
    // Kept outside the view check, so a task whose view is gone still counts. With no tasks, all
    // stays true and findCarText is shown.
    all = all && flags[i];
  }
  if (ticked && _taskStatesShown) Feedback::GameFeedback::Of(GetEngine()).Play(Feedback::EFeedbackEvent::TASK_TICKED);
  _taskStatesShown = true;
  if (findCarText) {
    findCarText->SetActive(all);
    findCarText->GetTransform().SetAsLastSibling();
  }
}

void UIController::ShowMoneyPickup(int value, std::optional<engine::Vec3> from) {
  if (!moneyPickupViewTemplate || !canvasTransform || !moneyTextAnchor) return;
  engine::GameObject& label = GetEngine().Instantiate(*moneyPickupViewTemplate.Get(), &canvasTransform->GetTransform());
  if (auto* view = label.GetComponent<MoneyPickupView>()) {
    const engine::Vec3 to = moneyTextAnchor->GetTransform().Position();
    view->Show(value, to, from);
    // The coins leave from where Show put the label: the source's screen point.
    auto* coins = label.GetComponent<Source::UI::CoinFlight>();
    if (coins && label.GetComponent<engine::RectTransform>()) {
      // The coins land after this method has returned, so the callback holds a Ref and does
      // nothing if the controller is gone by then.
      engine::Ref<UIController> self(this);
      coins->Launch(label.GetTransform().Position(), to, canvasTransform->GetTransform(), [self] {
        if (!self) return;
        // Each coin ticks as it lands; the streak's rising pitch counts them up.
        Feedback::GameFeedback::Of(self->GetEngine()).Play(Feedback::EFeedbackEvent::MONEY_COUNTED);
        self->onCoinLanded.Invoke();
      });
    }
  } else {
    engine::Log::Error("UIController: the money pickup template has no MoneyPickupView");
  }
}

void UIController::ShowWinScreen(int reward, int lvlNum) {
  if (gameCanvas) gameCanvas->SetEnabled(false);
  if (pauseCanvas) pauseCanvas->SetEnabled(false);
  // Comes after the canvases are switched off, so the HUD goes away even when there is no win
  // screen to open.
  if (!winScreenTemplate) return;
  engine::GameObject& screen = GetEngine().Instantiate(*winScreenTemplate.Get(), &GetTransform());
  if (auto* view = screen.GetComponent<Source::UI::WinScreenView>()) {
    view->Setup(reward, lvlNum, uiCamera.Get());
  } else {
    engine::Log::Error("UIController: the win screen template has no WinScreenView");
  }
}

// Leaves pauseCanvas alone, so this does not bring back the pause button that ShowWinScreen hid.
void UIController::ShowGameUI(bool value) {
  if (gameCanvas) gameCanvas->SetEnabled(value);
}

void UIController::SetLevelNameText(const std::string& name) {
  if (levelNameText) levelNameText->SetText(name);
}

void UIController::SetCrowdCountText(const std::string& value) {
  if (crowdCountText) crowdCountText->SetText(value);
}

}  // namespace Source::Controllers
