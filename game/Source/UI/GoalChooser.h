#pragma once
/// Picks what matters now, in order of importance, from a snapshot of the level:
/// - the finish, once it is open: nothing else is needed to win;
/// - carrying a trade some building still needs: the nearest group of free workers of it while the
///   leader has room for more followers, and the nearest building that needs it; when nobody of the
///   trade is free or following, also the pickup zones of the other needed trades;
/// - carrying nothing, or a trade nothing needs any more: the nearest pickup zone of each needed
///   trade, nearest first (at most kMostZones of them).

#include <vector>

#include "Source/UI/Goal.h"
#include "Source/UI/GoalSituation.h"

namespace Source::UI {

class GoalChooser final {
 public:
  /// The crowd lets at most this many workers follow the leader.
  static constexpr int kFollowLimit = 20;
  /// Free workers this close to the one nearest the leader count as its group.
  static constexpr float kGroupRadius = 5.0f;
  /// Pickup zones shown at once, so that the edges do not fill with arrows.
  static constexpr int kMostZones = 2;

  static std::vector<Goal> Choose(const GoalSituation& situation);
  /// The same into `goals` (cleared first), reusing its storage: the pins choose every frame.
  static void Choose(const GoalSituation& situation, std::vector<Goal>& goals);

 private:
  /// The nearest zone of each needed trade other than `except`, nearest first.
  static void AddZones(const GoalSituation& s, Source::Enums::EWorkerTypes except, std::vector<Goal>& goals);
  /// The centre of the free workers around the one nearest the leader.
  static engine::Vec3 NearestGroup(const GoalSituation& s);
};

}  // namespace Source::UI
