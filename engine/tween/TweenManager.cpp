/*
 * Holds the list of tweens that Update advances once per call. Killing only marks a tween; its
 * entry stays in the list until the sweep at the end of Update, so the queries and kill methods
 * skip killed entries, and nested ones too, as their sequence drives them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

Sequence TweenManager::CreateSequence() {
  auto core = std::make_shared<SequenceCore>();
  Add(core);
  return Sequence(core);
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> callback) {
  // The duration stays 0, so the first Advance that reaches the end of the delay also completes
  // the tween and runs the callback.
  auto core = std::make_shared<EmptyTween>();
  core->delay = delay;
  core->ease = Ease::Linear;
  core->onComplete = std::move(callback);
  Add(core);
  return Tween(core);
}

int TweenManager::Kill(const void* tag, bool complete) {
  int count = 0;
  // By index on a copy: completing a tween may create or kill others.
  std::vector<std::shared_ptr<TweenCore>> snapshot = _tweens;
  for (auto& t : snapshot) {
    // Tested on the live object, so a tween killed by an earlier one's callback is not counted.
    if (t->tag == tag && !t->killed && !t->nested) {
      t->Kill(complete);
      ++count;
    }
  }
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  std::vector<std::shared_ptr<TweenCore>> snapshot = _tweens;
  for (auto& t : snapshot) {
    if (!t->killed && !t->nested) {
      t->Kill(complete);
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(const void* tag) const {
  return std::any_of(_tweens.begin(), _tweens.end(),
                     [tag](const auto& t) { return t->tag == tag && !t->killed && !t->nested; });
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  // Tweens created during this update start next frame.
  const size_t count = _tweens.size();
  // Indexed because a callback may append to the list and invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenCore> t = _tweens[i];  // keep alive through its callbacks
    if (t->killed || t->nested) continue;
    t->Advance(t->unscaledTime ? unscaledDelta : scaledDelta);
  }
  std::erase_if(_tweens, [](const auto& t) { return t->killed || t->nested; });
}

}  // namespace engine
