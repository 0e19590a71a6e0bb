// Feeds arbitrary text to the loader as a level together with the templates it is played with
// (LevelWithTemplates.h says how the text is cut into files), with the loader's limits as the game
// ships them. What loads and makes few objects is played for a few frames as the running game's only
// level, under the game controller of the main scene. A crash, a leak, a sanitizer report or an input
// slower than a second (scripts/fuzz.sh sets the time-out) is a bug.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzedGame.h"
#include "LevelWithTemplates.h"
#include "engine/platform/AnalyticsClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::LevelWithTemplates files(TRADESFOLK_TEST_DATA);  // its folder goes at exit
  engine::Engine& e = fuzz::FuzzedGame();
  auto settings = files.Load(std::string(reinterpret_cast<const char*>(data), size));
  if (!settings.Ok()) return 0;
  fuzz::LevelWithTemplates::PlayIfSmall(e, settings.Value());
  // The game's events would otherwise pile up over millions of runs.
  if (auto* events = dynamic_cast<engine::MemoryAnalytics*>(&e.Analytics())) events->Clear();
  return 0;
}
