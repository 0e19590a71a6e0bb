#pragma once
/// The crowd's steps as literal full scans, kept for the tests and benchmarks to compare the
/// game's fast pipeline with: path finding scans the area registry for every record, separation
/// measures every record against every other one, steering counts the states over the whole crowd
/// for every record, and rotation, the characters' moves and their updates run as three passes.
/// It is quadratic in the crowd's size; the records it leaves are what the fast pipeline must give,
/// bit for bit.

#include <vector>

#include "Source/Controllers/CrowdPipeline.h"
#include "engine/jobs/FrameArray.h"

namespace reference {

class ReferenceCrowdPipeline final : public Source::Controllers::CrowdPipeline {
 public:
  using CrowdFrame = Source::Controllers::CrowdFrame;

  const char* Name() const override { return "reference"; }
  void SnapshotAndFindPath(CrowdFrame& frame) override;
  void CollideAndSteer(CrowdFrame& frame) override;
  void RotateAndShow(CrowdFrame& frame) override;

 private:
  std::vector<PointTransformData> _recordsBeforeMove;  // whole, as the path finding found them
  engine::FrameArray<PointTransformData> _jobOutput;
  std::vector<size_t> _onCharactersUpdate;  // characters, in the order of their calls
};

}  // namespace reference
