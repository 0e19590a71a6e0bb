#pragma once
/// Separation: each worker is clamped into its area and pushes itself away from the others'
/// positions at the start of the step. The pushes are order-dependent (each one moves the worker
/// before the next neighbour is measured), so the grid version visits its candidates in array
/// order and gathers them again wherever the pushes carry the worker, so that no record the full
/// scan would reach is missed; it gives the same records as the full scan, bit for bit. A pile of
/// workers on one spot is passed over as a whole once its push changes nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "Source/Jobs/NeighbourGrid.h"
#include "Source/Structs_and_enums/PointTransformData.h"

namespace Source::Jobs {

struct CrowdPointsCollisionJob {
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  float Radius = 0.0f;
  float Speed = 0.0f;      // carried, not used
  float DeltaTime = 0.0f;  // carried, not used
  std::span<const PointTransformData> PointTransformDatas;
  std::span<PointTransformData> ResultPointTransformDatas;

  /// Every other record of the input, in array order: the rule itself, and the fallback where the
  /// grid cannot be used (a radius that is not a positive number).
  void ExecuteFullScan(int index) const;
  /// The same result from the grid's candidates. `scratch` and `cursors` are reused storage (one
  /// of each per worker). Returns how many neighbours it measured: a few per worker even where the
  /// whole crowd stands on one spot.
  int Execute(int index, const NeighbourGrid& grid, NeighbourGrid::Candidates& scratch,
              std::vector<uint32_t>& cursors) const;
  /// The grid's cell size for this radius: 4 radii, so a query (2.6 radii each way) covers two or
  /// three cells a side. Cells of a push's reach (2 radii) meet fewer candidates but make four times
  /// as many cells for the grid to count and sum every frame, which cost more than the candidates.
  float CellSize() const { return 4.0f * Radius; }

 private:
  /// Applies neighbour j to the working record; returns the updated xorshift state.
  void PushAway(PointTransformData& r, int j, uint32_t& s) const;
  /// The same push from a neighbour standing at q.
  void PushAway(PointTransformData& r, const engine::Vec3& q, uint32_t& s) const;
  bool Skips(int index, int j) const;
};

}  // namespace Source::Jobs
