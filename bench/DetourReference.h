#pragma once
/// Detour's crowd (dtCrowd, from recastnavigation) on a flat navigation mesh, as a reference row
/// for the crowd benchmark. The game does not use it.

namespace bench {

/// Milliseconds per dtCrowd::update for `agents` agents walking to random targets on a flat
/// square of `side` x `side` metres made of 10 x 10 m polygons; NaN when Detour is not built in
/// or the crowd could not be set up.
double DetourCrowdMsPerUpdate(int agents, int side, int frames);

}  // namespace bench
