/*
 * Counts the crowd's members by follow state and writes the figures as labelled rows.
 * CrowdStatsLine runs the same writer into a sink of its own and joins the rows, so both outputs
 * agree.
 */
#include "Source/CrowdStats.h"

#include <fmt/format.h>

#include <vector>

#include "Source/Controllers/CrowdController.h"
#include "Source/Structs_and_enums/EFollowState.h"
#include "engine/core/Scene.h"
#include "engine/core/StatSink.h"

namespace Source {

void WriteCrowdStats(engine::Scene& scene, engine::StatSink& sink) {
  using Source::Structs_and_enums::EFollowState;
  auto* crowd = scene.FindFirst<Source::Controllers::CrowdController>();
  if (!crowd) {
    sink.Row("crowd", "no crowd controller in the scene");
    return;
  }
  const auto& records = crowd->GetCrowdPoints();
  sink.Row("members", fmt::format("{} ({} active, limit {})", records.size(), crowd->GetCurrentActiveCrowdCount(),
                                  crowd->crowdLimit));
  // Every state in the order the enum declares them, those with nobody in them too.
  const auto states = engine::EnumTraits<EFollowState>::Entries();
  // Indexed by position in the enum's entries, not by value, so gaps between the values would do
  // no harm.
  std::vector<long long> counts(states.size(), 0);
  long long unnamed = 0;
  for (const auto& record : records) {
    size_t i = 0;
    while (i < states.size() && states[i].value != static_cast<int32_t>(record.FollowState)) ++i;
    if (i < states.size()) {
      ++counts[i];
    } else {
      ++unnamed;
    }
  }
  for (size_t i = 0; i < states.size(); ++i) sink.Row(states[i].name, counts[i]);
  // Members whose state matches no entry get a row of their own, so the counts still add up to the
  // member total.
  if (unnamed > 0) sink.Row("(no such state)", unnamed);
}

std::string CrowdStatsLine(engine::Scene& scene) {
  engine::StatSink sink;
  WriteCrowdStats(scene, sink);
  std::string line = "crowd states:";
  for (size_t i = 0; i < sink.Rows().size(); ++i) {
    // The separator goes before each row but the first, giving "crowd states: members ... |
    // Disabled 0".
    line += fmt::format("{} {} {}", i == 0 ? "" : " |", sink.Rows()[i].label, sink.Rows()[i].value);
  }
  return line;
}

}  // namespace Source
