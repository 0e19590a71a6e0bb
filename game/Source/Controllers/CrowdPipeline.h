#pragma once
/// The steps of the crowd's frame behind one interface. The game runs CrowdFastPipeline; the tests
/// and benchmarks also run a reference pipeline of literal full scans and compare the two byte for
/// byte. The crowd controller is given its pipeline when it is made, and calls the steps in order:
///
///   pipeline.SnapshotAndFindPath(frame);
///   pipeline.CollideAndSteer(frame);
///   // the crowd-update listeners see the records here
///   pipeline.RotateAndShow(frame);

#include "Source/Controllers/CrowdFrame.h"
#include "Source/CrowdCharacterView.h"

namespace Source::Controllers {

class CrowdPipeline {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  virtual ~CrowdPipeline() = default;
  /// What the pipeline is, for logs and benchmark rows ("fast", "reference").
  virtual const char* Name() const = 0;
  /// Keeps (in storage of the pipeline's own) what rotation and speed read of the records as they
  /// are before this frame's moves, then finds paths (current and target areas).
  virtual void SnapshotAndFindPath(CrowdFrame& frame) = 0;
  /// Separation, then steering: every worker clamped into its area and pushed away from the others
  /// (as they all stood before the pushes), then whom it follows and where it walks (with the counts
  /// of followers and building walkers that separation left).
  virtual void CollideAndSteer(CrowdFrame& frame) = 0;
  /// Rotation and speed, then the characters: moved toward their records, given their speed,
  /// updated, their effects played and their visibility set.
  virtual void RotateAndShow(CrowdFrame& frame) = 0;

  /// Characters of parked, hidden and teleporting workers are not shown.
  static bool Visible(const PointTransformData& r);
  /// Plays the record's requested effects on its character (clearing the requests) and shows or
  /// hides the character. Main thread: effects start routines and visibility switches components.
  static void ShowCharacterState(CrowdCharacterView c, PointTransformData& r);
};

}  // namespace Source::Controllers
