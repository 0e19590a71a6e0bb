#pragma once
/// How many scene objects playing a level can make, worked out from its template and the trade
/// table before anything is instantiated. Each file stays under the loader's limits on its own, but
/// their products do not: every worker instantiates its trade's character, every building its later
/// stages, and every stage a pickup zone and a progress label per trade it asks for. Counted here:
///   - the level's own objects (its buildings' first stages among them),
///   - each starting crowd entry: count × objects of its trade's character,
///   - the workers buildings add: their sum × objects of the largest character among the level's
///     trades (an added worker takes any of them),
///   - for every building and land plot: its labels, and the largest of the stages that follow it
///     with theirs,
///   - the finish car.
/// The result is an upper bound, not an exact figure: stages that replace each other are counted as
/// if the largest stayed.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/Template.h"

namespace Source::Configuration {
class CharacterTypes;
}

namespace Source {

class LevelFootprint {
 public:
  /// The most scene objects one level may make: the largest shipped level makes 3,378, and a full
  /// crowd of 5,000 workers of four objects each makes 20,000.
  static constexpr uint64_t kMaxObjects = 100000;

  /// The footprint of `level`; `trades` may be null (every worker then counts as one object).
  LevelFootprint(const engine::Template& level, const Configuration::CharacterTypes* trades);

  uint64_t Total() const { return _total; }
  /// The part that makes the most objects, described ("4,992 workers × 18,003 objects of template
  /// 'templates/characters/builder.json' = 89,856,000"), and its size.
  const std::string& Largest() const { return _largest; }
  uint64_t LargestObjects() const { return _largestObjects; }

  /// Why the level may not be played, naming its file and the largest part; none when it fits.
  std::optional<std::string> Problem() const;

  /// 89856000 as "89,856,000".
  static std::string Grouped(uint64_t n);

 private:
  void Add(uint64_t objects, const std::string& what);

  std::string _file;
  uint64_t _total = 0;
  uint64_t _largestObjects = 0;
  std::string _largest;
};

}  // namespace Source
