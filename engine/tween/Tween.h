#pragma once
/// Handles to running tweens and sequences, with a fluent set-up:
///
///   tweens.To(*this, [this] { return _weight; }, [this](float w) { _weight = w; }, 0.95f, 0.75f)
///       .SetEase(Ease::InCubic).SetLoops(2, LoopType::Yoyo).OnComplete([] { ... });
///
/// Tweens start on the frame loop's next tween update and are killed when they complete.
/// A default-constructed handle refers to nothing; every call on it does nothing.

#include <functional>
#include <memory>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// true: plays in real time, unaffected by the time scale.
  Tween& SetUpdate(bool unscaledTime);
  /// Tags the tween so that TweenManager::Kill(tag) finds it.
  Tween& SetId(const void* tag);
  Tween& SetLink(const Object& owner);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  void Play();
  void Pause();
  void Complete();
  void Kill(bool complete = false);

  /// Not yet killed (a completed tween is killed unless it is inside a sequence).
  bool IsActive() const { return _core && !_core->killed; }
  bool IsPlaying() const { return IsActive() && _core->playing; }
  bool IsComplete() const { return _core && _core->completed; }
  bool IsSet() const { return _core != nullptr; }
  float Duration() const { return _core ? _core->duration : 0.0f; }
  int Loops() const { return _core ? _core->loops : 0; }

  const std::shared_ptr<TweenCore>& Core() const { return _core; }

 protected:
  std::shared_ptr<TweenCore> _core;
};

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<SequenceCore> core) : Tween(core), _seq(std::move(core)) {}

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float time, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& JoinCallback(std::function<void()> callback);
  Sequence& InsertCallback(float time, std::function<void()> callback);

 private:
  std::shared_ptr<SequenceCore> _seq;
};

}  // namespace engine
