#include "Source/Controllers/CrowdFastPipeline.h"

#include <algorithm>

#include "Source/CrowdCharacters.h"
#include "engine/jobs/JobSystem.h"

namespace Source::Controllers {

namespace {
constexpr int kBatch = 8;
}  // namespace

// Separation reads the crowd array itself as its input (nothing writes it while it runs) and
// writes into a second array of the same length, every slot of it, which then swaps into place.

void CrowdFastPipeline::SnapshotAndFindPath(CrowdFrame& frame) {
  const size_t n = frame.points.size();
  // What rotation needs of the records before the moves, and what separation's grid needs of them,
  // are taken in the path finding's pass (path finding changes no position and no follow state), so
  // the worker threads are woken once for all three; the grid is finished after the draws.
  _movedFrom.resize(n);
  _grid.BeginBuild(n, frame.collision.CellSize(), frame.jobs.ThreadCount());
  auto note = [&](int begin, int end, int worker) {
    for (int i = begin; i < end; ++i) {
      _movedFrom[static_cast<size_t>(i)] =
          Source::Structs_and_enums::PointBeforeMove::Of(frame.points[static_cast<size_t>(i)]);
    }
    _grid.NoteRecords(frame.points, static_cast<size_t>(begin), static_cast<size_t>(end), worker);
  };
  // Handed over by a one-pointer capture, which the job system's std::function holds without allocating.
  _followCounts = _pathFinder.Run(frame.points, frame.areas, frame.random, frame.jobs,
                                  [&note](int begin, int end, int worker) { note(begin, end, worker); });
  _grid.FinishBuild(&frame.jobs);
}

void CrowdFastPipeline::CollideAndSteer(CrowdFrame& frame) {
  const int n = static_cast<int>(frame.points.size());
  _jobOutput.Storage().resize(frame.points.size());
  Source::Jobs::CrowdPointsCollisionJob& collision = frame.collision;
  collision.PointTransformDatas = frame.points;
  collision.ResultPointTransformDatas = _jobOutput.Span();
  // Steering reads and writes the separation's output in place, record by record.
  Source::Jobs::CrowdPointsMoveJob& steering = frame.steering;
  steering.PointTransformDatas = _jobOutput.Span();
  steering.ResultPointTransformDatas = _jobOutput.Span();
  // The grid stands as the path finding left the crowd; it is built here only for a crowd that
  // changed its length in between.
  if (_grid.RecordCount() != frame.points.size()) _grid.Build(frame.points, collision.CellSize(), &frame.jobs);
  _collisionScratch.resize(static_cast<size_t>(frame.jobs.ThreadCount()));
  for (WorkerScratch& scratch : _collisionScratch) {
    // Once per worker, room for a crowded block: no growth in play.
    if (scratch.candidates.records.capacity() < 1024) scratch.candidates.records.reserve(1024);
    if (scratch.candidates.piles.capacity() < 64) scratch.candidates.piles.reserve(64);
    if (scratch.pileCursors.capacity() < 64) scratch.pileCursors.reserve(64);
  }
  // One pass does both steps for each record: separation reads only the crowd as it stood (the
  // input array and the grid), so a record can be steered as soon as it is separated. Steering
  // wants the follow counts after separation. Those are the path finding's counts unless separation
  // took a worker out of play (a position that is not a number): the pass counts what separation
  // left and, should the two differ, runs again with those counts over the same input.
  auto pass = [&](const CrowdPathFinder::FollowCounts& counts) {
    for (WorkerScratch& scratch : _collisionScratch) scratch.separated = {};
    frame.jobs.ParallelFor(n, kBatch, _recordsAffinity.For(frame.jobs), [&](int i, int worker) {
      WorkerScratch& scratch = _collisionScratch[static_cast<size_t>(worker)];
      collision.Execute(i, _grid, scratch.candidates, scratch.pileCursors);
      scratch.separated.Count(collision.ResultPointTransformDatas[static_cast<size_t>(i)]);
      steering.Execute(i, counts.followers, counts.buildingWalkers);
    });
    CrowdPathFinder::FollowCounts separated;
    for (const WorkerScratch& scratch : _collisionScratch) separated += scratch.separated;
    return separated;
  };
  const CrowdPathFinder::FollowCounts separated = pass(_followCounts);
  if (!(separated == _followCounts)) pass(separated);
  frame.points.swap(_jobOutput.Storage());  // the results become the crowd; the old storage is reused
}

void CrowdFastPipeline::RotateAndShow(CrowdFrame& frame) {
  const size_t n = frame.points.size();
  CrowdCharacters& crowd = frame.characters;
  const size_t characters = std::min(n, crowd.Count());
  const bool rotate = n == _movedFrom.size();
  // Rotation reads a record and its state before the moves and writes the record alone: it runs in
  // place, and the characters read what it left.
  Source::Jobs::PointRotationAndSpeedJob& rotation = frame.rotation;
  rotation.PointTransformDatas = frame.points;
  rotation.ResultPointTransformDatas = frame.points;
  Source::Jobs::CrowdMoveToPointJob& transfer = frame.transfer;
  transfer.CrowdPositions = frame.points;
  _needsMainThread.assign(characters, 0);
  // Each character is touched by its record's batch alone: its slot and its blend value are its own.
  // A range's records are rotated four at once before its characters are updated.
  auto rotateAndShow = [&](int begin, int end, int /*worker*/) {
    if (rotate) rotation.ExecuteRange(begin, end, _movedFrom);
    const int last = std::min(end, static_cast<int>(characters));
    for (int i = begin; i < last; ++i) {
      const size_t k = static_cast<size_t>(i);
      const PointTransformData& r = transfer.CrowdPositions[k];
      engine::InstanceBatch::Slot& slot = crowd.Slot(k);
      transfer.Execute(i, slot.position, slot.rotation);
      CrowdCharacterView c = crowd.View(k);
      c.SetSpeed(r.Speed);
      c.UpdateCharacter();
      // Effects take pooled objects and start routines, which the main thread does below, for the
      // characters that need it only (with the visibility, to keep the records' order of changes).
      _needsMainThread[k] = r.NeedToPlayPickupFX == 1 || r.NeedToPlaySpawnFX == 1 || c.VisibilityDiffers(Visible(r));
    }
  };
  // Handed over by a one-pointer capture, which the job system's std::function holds without allocating.
  frame.jobs.ParallelForRanges(
      static_cast<int>(n), kBatch,
      [&rotateAndShow](int begin, int end, int worker) { rotateAndShow(begin, end, worker); },
      _recordsAffinity.For(frame.jobs));
  for (size_t i = 0; i < characters; ++i) {
    if (_needsMainThread[i]) ShowCharacterState(crowd.View(i), frame.points[i]);
  }
  crowd.FollowEffects();
}

}  // namespace Source::Controllers
