#pragma once
/// The game on a small crowd level: three 10 x 10 m walkable areas in a row along x, centred at
/// x = 0, 10 and 20 and linked to their neighbours, the leader starting at the origin, and a
/// starting crowd the test names. A test puts records of its own choosing in place through the
/// crowd's SetCrowdPoints and runs frames; the crowd's shipped pipeline does the rest.

#include <utility>
#include <vector>

#include "Box.h"
#include "GameFixture.h"
#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/render/InstanceBatch.h"

namespace test {

class CrowdSceneFixture : public GameFixture {
 protected:
  using EWorkerTypes = Source::Enums::EWorkerTypes;
  using EFollowState = Source::Structs_and_enums::EFollowState;
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  /// Starts the game on the crowd level with `count` workers of each listed trade, in that order.
  void StartCrowdScene(const std::vector<std::pair<EWorkerTypes, int>>& crowd);

  Source::Controllers::CrowdController& Crowd() { return *Game().crowdController; }
  const Source::Configuration::GameSettings& Settings() { return *Game().gameSettings; }
  engine::Transform& Leader();
  /// The world box of area `index` (0, 1 or 2 from the origin along +x).
  static Box Area(int index);
  /// A record of `type` in `state` at `position`, in area `area` and heading for it, facing +z,
  /// walking at the full crowd speed when free.
  static PointTransformData Worker(EWorkerTypes type, EFollowState state, engine::Vec3 position, int area = 0);
  /// Replaces the crowd's records (as many as the crowd has characters) and puts each character on
  /// its record's position, so that a frame starts from exactly these records.
  void PlaceCrowd(const std::vector<PointTransformData>& records);
  const PointTransformData& Record(size_t index) { return Crowd().GetCrowdPoints().at(index); }
  /// Where character `index` of the crowd stands (its slot in the crowd's batch).
  engine::InstanceBatch::Slot& CharacterSlot(size_t index);
};

}  // namespace test
