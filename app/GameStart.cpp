/*
 * Brings a prepared engine to a playable state through a chain of steps that stops at the first
 * failure and hands back its text. Input settings and feedback are set up before the scene is
 * instantiated, and whoever plays is attached last. Steps done before a failure are not undone
 * here.
 */
#include "GameStart.h"

#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/SightedAutoPilot.h"
#include "Source/Feedback/GameFeedback.h"
#include "engine/input/InputScriptSource.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"

namespace app {

// An unknown name leaves `out` untouched, so the caller keeps the value it set beforehand.
bool ParseAutopilot(const std::string& name, Autopilot& out) {
  if (name == "full") {
    out = Autopilot::Full;
  } else if (name == "sighted") {
    out = Autopilot::Sighted;
  } else {
    return false;
  }
  return true;
}

std::string StartGame(engine::Engine& e, Autopilot autopilot, const engine::InputScript* script,
                      const std::function<void(const char*)>& mark) {
  auto step = [&mark](const char* name) {
    // The default `mark` is an empty std::function, and calling one throws std::bad_function_call.
    if (mark) mark(name);
  };
  if (autopilot != Autopilot::None && script) return "the autopilot and an input script cannot both play";
  auto input = engine::InputSettings::LoadIfPresent(e.Assets());
  if (!input) return input.Error().ToString();
  e.Input().SetSettings(input.Value());
  if (std::string failed = Source::Feedback::GameFeedback::Of(e).Start(e); !failed.empty()) return failed;
  step("feedback");

  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  if (!scene) return scene.Error().ToString();
  engine::GameObject& root = e.Instantiate(*scene.Value());
  step("scene");
  // The levels are read when played: the first one now, so that a broken one stops the start.
  if (auto* game = Source::Controllers::GameController::Instance(e)) {
    // A scene without a GameController skips this read and still reports "level".
    if (std::string failed = game->ReadStartLevel(); !failed.empty()) return failed;
  }
  step("level");
  // Added only after the level is read, so a failed start leaves no autopilot or script source
  // behind.
  if (autopilot == Autopilot::Full) root.AddComponent<Source::Controllers::AutoPilot>();
  if (autopilot == Autopilot::Sighted) root.AddComponent<Source::Controllers::SightedAutoPilot>();
  if (script) e.Input().AddSource<engine::InputScriptSource>(*script);
  return {};
}

}  // namespace app
