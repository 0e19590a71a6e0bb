// Feeds arbitrary text to the loader as a level file, with the loader's limits as the game ships
// them. A level that loads is played for a few frames as the running game's only level (its
// buildings, crowd, tasks and finish, under the game controller of the main scene); anything else
// that loads, and a level with a large crowd, is instantiated, run for a frame and destroyed. A
// crash, a leak, a sanitizer report or an input slower than a second (scripts/fuzz.sh sets the
// time-out) is a bug.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzedGame.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/Level.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AnalyticsClient.h"

namespace {

// Levels whose starting crowd is larger are instantiated without the game's crowd. Separation is
// near-linear even for a crowd on one spot, so this is no longer about time-outs: it keeps the
// fuzzer's inputs cheap (placing thousands of characters would dwarf the rest of an input), for
// crowd sizes the shipped-level and crowd tests already play.
constexpr int64_t kMostWorkersPlayed = 300;

/// The level's starting crowd, or -1 when the template is no level. The loader has checked the
/// counts: integers, 0 or more, with a sum under the level limit.
int64_t StartingCrowd(const engine::Template& t) {
  for (const engine::TemplateComponent& c : t.RootComponents()) {
    if (!c.type->IsA<Source::Level>()) continue;
    int64_t workers = 0;
    if (c.fields && c.fields->contains("crowdSpawnDescriptions")) {
      for (const auto& d : (*c.fields)["crowdSpawnDescriptions"]) workers += d.value("count", 0);
    }
    return workers;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& e = fuzz::FuzzedGame();
  std::string text(reinterpret_cast<const char*>(data), size);
  auto result = e.Assets().LoadTemplateFromText("game/levels/fuzz.json", text);
  if (!result.Ok()) return 0;
  auto* game = Source::Controllers::GameController::Instance(e);
  const int64_t crowd = StartingCrowd(*result.Value());
  if (crowd >= 0 && crowd <= kMostWorkersPlayed && game && game->gameSettings) {
    game->gameSettings->levelsList = {engine::TemplateRef<Source::Level>(result.Value())};
    game->RestartLVL();
    e.Step(0.02f);
    e.Step(0.02f);
  } else {
    engine::GameObject& object = e.Instantiate(*result.Value());
    e.Step(0.02f);
    e.GetScene().Destroy(object);
    e.Step(0.02f);
  }
  // The game's events would otherwise pile up over millions of runs.
  if (auto* events = dynamic_cast<engine::MemoryAnalytics*>(&e.Analytics())) events->Clear();
  return 0;
}
