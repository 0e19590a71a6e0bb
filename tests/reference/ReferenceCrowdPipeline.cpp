#include "reference/ReferenceCrowdPipeline.h"

#include <algorithm>

#include "Source/CrowdCharacters.h"
#include "engine/jobs/JobSystem.h"
#include "reference/ReferencePathFinding.h"
#include "reference/ReferenceSteering.h"

namespace reference {

namespace {
constexpr int kBatch = 8;
}  // namespace

void ReferenceCrowdPipeline::SnapshotAndFindPath(CrowdFrame& frame) {
  // A full copy, because the later steps replace the contents of frame.points.
  _recordsBeforeMove = frame.points;
  FindPathsByFullScan(frame.points, frame.areas, frame.random);
}

void ReferenceCrowdPipeline::CollideAndSteer(CrowdFrame& frame) {
  // Separation over the whole crowd, then steering over its result: two passes, each its own job.
  _jobOutput.Storage().resize(frame.points.size());
  auto& collision = frame.collision;
  collision.PointTransformDatas = frame.points;
  collision.ResultPointTransformDatas = _jobOutput.Span();
  frame.jobs.ParallelFor(static_cast<int>(frame.points.size()), kBatch,
                         [&](int i, int /*worker*/) { collision.ExecuteFullScan(i); });
  frame.points.swap(_jobOutput.Storage());

  _jobOutput.Storage().resize(frame.points.size());
  auto& steering = frame.steering;
  // Set after the swap above; taken earlier, steering would work on the crowd as it was before
  // separation.
  steering.PointTransformDatas = frame.points;
  steering.ResultPointTransformDatas = _jobOutput.Span();
  frame.jobs.ParallelFor(static_cast<int>(frame.points.size()), kBatch,
                         [&](int i, int /*worker*/) { SteerWithOwnCounts(steering, i); });
  frame.points.swap(_jobOutput.Storage());
}

void ReferenceCrowdPipeline::RotateAndShow(CrowdFrame& frame) {
  // 1. Rotation and speed, when the records before the moves are there to compare with.
  if (frame.points.size() == _recordsBeforeMove.size()) {
    _jobOutput.Storage().resize(frame.points.size());
    auto& job = frame.rotation;
    job.PointTransformDatas = frame.points;
    job.PointTransformDatasBeforeMove = _recordsBeforeMove;
    job.ResultPointTransformDatas = _jobOutput.Span();
    frame.jobs.ParallelFor(static_cast<int>(frame.points.size()), kBatch,
                           [&](int i, int /*worker*/) { job.Execute(i); });
    frame.points.swap(_jobOutput.Storage());
  }
  // 2. The characters toward their records, one job per character.
  Source::CrowdCharacters& characters = frame.characters;
  const size_t n = std::min(frame.points.size(), characters.Count());
  frame.transfer.CrowdPositions = frame.points;
  frame.jobs.ParallelFor(static_cast<int>(n), 1, [&](int i, int /*worker*/) {
    engine::InstanceBatch::Slot& slot = characters.Slot(static_cast<size_t>(i));
    frame.transfer.Execute(i, slot.position, slot.rotation);
  });
  // 3. Speed, effects and visibility on every character, then every character's update.
  _onCharactersUpdate.clear();
  for (size_t i = 0; i < n; ++i) {
    characters.View(i).SetSpeed(frame.points[i].Speed);
    ShowCharacterState(characters.View(i), frame.points[i]);
    _onCharactersUpdate.push_back(i);
  }
  for (size_t i : _onCharactersUpdate) characters.View(i).UpdateCharacter();
  characters.FollowEffects();
}

}  // namespace reference
