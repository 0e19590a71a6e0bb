/*
 * Gathers the state of a run into text lines: first the level, then the crowd, then one line for
 * each building. The level and crowd parts hang on the game controller and are skipped when what
 * they need is missing, while buildings are looked up in the scene itself. The crowd's records are
 * boiled down to one hash, so two runs can be compared by a single number.
 */
#include "Source/RunSummary.h"

#include <fmt/format.h>

#include <cstring>

#include "Source/Building.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/CrowdStats.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "engine/loop/Engine.h"

namespace Source {

namespace {

/// FNV-1a over the records' bytes.
uint64_t CrowdDigest(const std::vector<Structs_and_enums::PointTransformData>& records) {
  uint64_t h = 1469598103934665603ull;
  for (const auto& r : records) {
    // The whole record is hashed as raw bytes, so a change to its fields, their order or the order
    // of the records changes the digest.
    unsigned char bytes[sizeof(r)];
    std::memcpy(bytes, &r, sizeof(r));
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

}  // namespace

std::vector<std::string> RunSummaryLines(engine::Engine& e, uint64_t seed) {
  std::vector<std::string> lines;
  using Controllers::GameController;
  GameController* game = GameController::Instance(e);
  // With no crowd the level line still appears, showing 0/0, and the two crowd lines are left out.
  Controllers::CrowdController* crowd = game ? game->crowdController.Get() : nullptr;
  if (game && game->GetPlayerProfile() && game->CurrentLevel()) {
    lines.push_back(fmt::format("level {} \"{}\" | money {} | crowd {}/{} | frames {} | game time {:.2f} s",
                                game->GetPlayerProfile()->GameLevel(), game->CurrentLevel()->levelName,
                                game->GetPlayerProfile()->Money(), crowd ? crowd->GetCurrentActiveCrowdCount() : 0,
                                crowd ? crowd->crowdLimit : 0, e.Stats().frames, e.GetTime().GameTime()));
  }
  if (crowd) {
    lines.push_back(fmt::format("seed {} | crowd digest {:016x}", seed, CrowdDigest(crowd->GetCrowdPoints())));
    lines.push_back(CrowdStatsLine(e.GetScene()));
  }
  for (Building* b : e.GetScene().FindAll<Building>()) {
    std::string demand;
    // Each entry brings its own leading space, giving for example BUILDER 3/5 after the name; a
    // building without workers shows the name alone.
    for (const auto& w : b->Workers())
      demand += fmt::format(" {} {}/{}", engine::EnumName(w.Color), w.CurrentCount(), w.TargetCount());
    lines.push_back(fmt::format("building \"{}\"{}{}", b->GetGameObject().Name(), demand,
                                b->IsBuildingComplete() ? " | complete" : ""));
  }
  return lines;
}

}  // namespace Source
