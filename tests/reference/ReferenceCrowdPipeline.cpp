/*
 * Runs one crowd frame in three calls: path finding, then separation and steering, then rotation,
 * transforms and character updates. Each record job reads frame.points and writes to _jobOutput,
 * and the two are swapped afterwards, so no job reads a record that the same pass has already
 * changed. The first call keeps the records that the last one compares with, so the calls must
 * come in this order every frame.
 */
#include "reference/ReferenceCrowdPipeline.h"

#include <algorithm>

#include "Source/CharacterView.h"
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
  // 2. The characters' transforms toward their records.
  const size_t n = std::min(frame.points.size(), frame.characters.size());
  _transforms.Clear();
  _transformRecord.clear();
  for (size_t i = 0; i < n; ++i) {
    if (Source::CharacterView* c = frame.characters[i].Get()) {
      _transforms.Add(c->GetTransform());
      // Missing characters get no slot, so slots and records drift apart: if character 1 of 0 to 2
      // is gone, slots 0 and 1 belong to records 0 and 2.
      _transformRecord.push_back(static_cast<int>(i));
    }
  }
  frame.transfer.CrowdPositions = frame.points;
  engine::ParallelForTransforms(frame.jobs, _transforms, [&](int slot, engine::Transform& t) {
    frame.transfer.Execute(_transformRecord[static_cast<size_t>(slot)], t);
  });
  // 3. Speed, effects and visibility on every character, then every character's update.
  _onCharactersUpdate.clear();
  for (size_t i = 0; i < n; ++i) {
    Source::CharacterView* c = frame.characters[i].Get();
    if (!c) continue;
    c->SetSpeed(frame.points[i].Speed);
    ShowCharacterState(*c, frame.points[i]);
    _onCharactersUpdate.push_back(c);
  }
  // A loop of its own, so every character has its speed and state before the first update runs.
  for (Source::CharacterView* c : _onCharactersUpdate) c->UpdateCharacter();
}

}  // namespace reference
