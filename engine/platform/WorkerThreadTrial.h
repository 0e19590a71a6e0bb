#pragma once
/// How many worker threads can run at once beside the game, found by starting them side by side
/// (each waits for the others) and ending them. A process short of address space or of threads
/// cannot start them all; oneTBB would end the process where it fails, inside its own thread.
///
/// The trial starts and ends real threads, and every engine (each test's, the bake's) asks again,
/// so what it found is kept for the process: a count that has started once is not tried again, and
/// once a trial has fallen short, a larger count gets what that trial could start.

#include <string>

namespace engine {

class WorkerThreadTrial {
 public:
  struct Outcome {
    int started = 0;      // workers that can run at once, at most the number asked for
    std::string failure;  // why fewer started; empty when all did
  };
  /// How many of `wanted` worker threads can run beside the game.
  static Outcome Try(int wanted);
  /// Trials run in this process so far.
  static int TrialsRun();
};

}  // namespace engine
