#pragma once
/// Runs the routines of all components. See Routine.h for how a routine is written.

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class Component;
class Time;

class RoutineRunner {
 public:
  explicit RoutineRunner(const Time& time) : _time(&time) {}
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  /// Starts `routine` for `owner`, running its first pass now.
  RoutineHandle Start(Routine routine, Component& owner);
  void Stop(const RoutineHandle& handle);
  void StopAllOwnedBy(Component& owner);
  bool IsRunning(const RoutineHandle& handle) const;
  size_t RunningCount() const;

  /// Resumes every routine whose wait is over (once per frame at most).
  void Tick();

  const Time& GetTime() const { return *_time; }

 private:
  struct Entry {
    uint64_t id;
    Routine::Handle handle;
    Component* owner;
    std::shared_ptr<ObjectLife> ownerLife;
    int64_t lastResumedFrame;
    bool running = false;
    bool stopRequested = false;
  };
  void Resume(size_t index);
  void Finish(Entry& entry);
  bool IsDue(const Routine::promise_type& p) const;
  void Compact();

  const Time* _time;
  std::vector<Entry> _entries;
  uint64_t _nextId = 1;
  bool _needsCompaction = false;
};

}  // namespace engine
