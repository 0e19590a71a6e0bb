#pragma once
/// A timeline of tweens and callbacks played as one tween. Items are placed by Append (after
/// everything so far), Join (at the start of the last placed item), Insert (at a given time) and
/// the callback and interval forms of these. Callbacks fire once per loop, when play passes their
/// time; a callback at time 0 fires on the sequence's first update.

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  void Append(std::shared_ptr<TweenCore> tween);
  void Join(std::shared_ptr<TweenCore> tween);
  void Insert(double time, std::shared_ptr<TweenCore> tween);
  void AppendInterval(double seconds);
  void PrependInterval(double seconds);
  void AppendCallback(std::function<void()> callback);
  void JoinCallback(std::function<void()> callback);
  void InsertCallback(double time, std::function<void()> callback);

  size_t ItemCount() const { return _items.size(); }

 protected:
  void Render(double pos) override;

 private:
  struct Item {
    double start;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    bool fired = false;
  };
  void Place(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback);

  std::vector<Item> _items;
  double _lastStart = 0.0;
  int _renderedLoop = -1;
};

}  // namespace engine
