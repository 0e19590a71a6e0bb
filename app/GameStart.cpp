#include "GameStart.h"

#include "Source/Controllers/AutoPilot.h"
#include "engine/input/InputScriptSource.h"
#include "engine/input/InputSettings.h"
#include "engine/loop/Engine.h"

namespace app {

std::string StartGame(engine::Engine& e, bool autoplay, const engine::InputScript* script) {
  if (autoplay && script) return "the autopilot and an input script cannot both play";
  auto input = engine::InputSettings::LoadIfPresent(e.Assets());
  if (!input) return input.Error().ToString();
  e.Input().SetSettings(input.Value());

  auto scene = e.Assets().LoadTemplate("scenes/main.json");
  if (!scene) return scene.Error().ToString();
  engine::GameObject& root = e.Instantiate(*scene.Value());
  if (autoplay) root.AddComponent<Source::Controllers::AutoPilot>();
  if (script) e.Input().AddSource<engine::InputScriptSource>(*script);
  return {};
}

}  // namespace app
