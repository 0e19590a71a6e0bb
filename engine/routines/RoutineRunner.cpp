/*
 * Drives coroutines from a flat list of entries: Start takes over a frame and runs its first pass,
 * and Tick resumes those whose wait has ended. A routine stopped during its own pass is only
 * flagged, and destroyed once it suspends. Ended entries keep their place with a null handle until
 * Tick's last step, so indices hold while routines run.
 */
#include "engine/routines/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {

RoutineRunner::~RoutineRunner() {
  for (Entry& e : _entries) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle RoutineRunner::Start(Routine routine, Component& owner) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  // Must be set before the first pass, because the timed waits read the clock through it.
  handle.promise().runner = this;
  uint64_t id = _nextId++;
  _entries.push_back(Entry{id, handle, &owner, owner.Life(), _time->FrameCount()});
  // Counted before Resume, since a routine that ends in its first pass lowers the count again
  // there.
  ++owner._routineCount;
  Resume(_entries.size() - 1);
  return RoutineHandle(id);
}

void RoutineRunner::Resume(size_t index) {
  _entries[index].running = true;
  _entries[index].lastResumedFrame = _time->FrameCount();
  Routine::Handle handle = _entries[index].handle;
  handle.resume();
  // The routine may have started others, which can move the entry: look it up again.
  Entry& e = _entries[index];
  e.running = false;
  if (handle.done() || e.stopRequested) Finish(e);
}

void RoutineRunner::Finish(Entry& e) {
  if (!e.handle) return;
  if (e.running) {
    e.stopRequested = true;  // destroyed once it suspends
    return;
  }
  e.handle.destroy();
  e.handle = nullptr;
  // The owner may already be gone, so its life record is checked before the pointer is followed.
  if (e.ownerLife->alive) --e.owner->_routineCount;
  _needsCompaction = true;
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
  if (!handle.IsSet()) return;
  for (Entry& e : _entries) {
    if (e.id == handle.Id() && e.handle) {
      Finish(e);
      return;
    }
  }
}

void RoutineRunner::StopAllOwnedBy(Component& owner) {
  for (Entry& e : _entries) {
    // The life record is compared too, because a new component can have the address of an earlier
    // one.
    if (e.owner == &owner && e.handle && e.ownerLife == owner.Life()) Finish(e);
  }
}

bool RoutineRunner::IsRunning(const RoutineHandle& handle) const {
  if (!handle.IsSet()) return false;
  for (const Entry& e : _entries) {
    if (e.id == handle.Id()) return e.handle && !e.stopRequested;
  }
  return false;
}

size_t RoutineRunner::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.handle && !e.stopRequested; }));
}

bool RoutineRunner::IsDue(const Routine::promise_type& p) const {
  switch (p.wait) {
    // Tick's frame check has already held this one back: resumed in frame 10, it gets here in
    // frame 11 at the earliest.
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return _time->GameTime() >= p.wakeAt;
    case WaitKind::RealSeconds: return _time->RealTime() >= p.wakeAt;
  }
  return true;
}

void RoutineRunner::Tick() {
  const size_t count = _entries.size();
  const int64_t frame = _time->FrameCount();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = _entries[i];
    if (!e.handle || e.stopRequested || e.lastResumedFrame == frame) continue;
    if (!e.ownerLife->alive) {  // owner gone without telling us: stop quietly
      Finish(e);
      continue;
    }
    if (IsDue(e.handle.promise())) Resume(i);
  }
  if (_needsCompaction) Compact();
}

void RoutineRunner::Compact() {
  _needsCompaction = false;
  std::erase_if(_entries, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine
