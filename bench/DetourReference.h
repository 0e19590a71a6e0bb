#pragma once
/// Detour's crowd (dtCrowd, from recastnavigation) on a flat navigation mesh, as a reference row
/// for the crowd benchmark. The game does not use it.

namespace bench {

/// How the agents are set up.
enum class DetourSetup {
  /// What a Detour user gets by following the library's sample: velocity-obstacle avoidance (the
  /// adaptive sampler), visibility and topology path optimisation, turn anticipation, separation.
  Default,
  /// The closest to the game's crowd step: steering along the corridor and separation only, with
  /// no obstacle avoidance and no path optimisation.
  Comparable,
};

/// dtCrowd's proximity grid holds four entries per agent in 16-bit indices: above this many agents
/// it cannot be set up (and would hang or fail rather than run).
constexpr int kDetourMaxAgents = 0xffff / 4;

/// The median milliseconds per dtCrowd::update (one thread, as the library runs) for `agents` agents walking
/// to random targets on a flat square of `side` x `side` metres made of 10 x 10 m polygons; NaN
/// when Detour is not built in, the agents are over kDetourMaxAgents or the crowd could not be set
/// up.
double DetourCrowdMsPerUpdate(int agents, int side, int frames, DetourSetup setup);

}  // namespace bench
