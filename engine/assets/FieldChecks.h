#pragma once
/// For a component whose fields make sense only together (counts that must not be negative, a sum
/// that must stay under a limit): the loader reads the fields of each such component in a template
/// into a scratch copy, then calls CheckFields, and fails the file with the problem, naming the
/// field's JSON path. Inherit it beside the component's base:
///
///   class Level final : public engine::Component, public engine::FieldChecks { ... };

#include <optional>

#include "engine/assets/Asset.h"

namespace engine {

class FieldChecks {
 public:
  virtual ~FieldChecks() = default;
  /// The first problem, its field named relative to the component's "fields"
  /// ("crowdSpawnDescriptions[1].count"), or none.
  virtual std::optional<Asset::FieldProblem> CheckFields() const = 0;
};

}  // namespace engine
