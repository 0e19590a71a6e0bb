/*
 * Keeps a list of items with start times and plays them by position. The placing methods all work
 * from two values, the end of the timeline and the start of the last placed item, so the order of
 * calls decides the layout. Render turns a position into a time within the current loop and passes
 * it to every item.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/core/Assert.h"

namespace engine {

void SequenceCore::Place(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
  ENGINE_ASSERT(!started, "items must be added to a sequence before it starts");
  double end = start;
  if (tween) {
    tween->nested = true;
    // The span is read once, here: settings changed on the tween afterwards do not move the
    // sequence's end.
    end = start + tween->SpanInSequence();
  }
  _lastStart = start;
  duration = static_cast<float>(std::max(static_cast<double>(duration), end));
  _items.push_back(Item{start, std::move(tween), std::move(callback)});
}

void SequenceCore::Append(std::shared_ptr<TweenCore> tween) { Place(duration, std::move(tween), nullptr); }
void SequenceCore::Join(std::shared_ptr<TweenCore> tween) { Place(_lastStart, std::move(tween), nullptr); }
void SequenceCore::Insert(double time, std::shared_ptr<TweenCore> tween) { Place(time, std::move(tween), nullptr); }

void SequenceCore::AppendInterval(double seconds) {
  // The gap counts as the last placed item: with duration 1, an interval of 0.5 lets Join start at
  // 1 and Append at 1.5.
  _lastStart = duration;
  duration = static_cast<float>(duration + seconds);
}

void SequenceCore::PrependInterval(double seconds) {
  for (Item& item : _items) item.start += seconds;
  _lastStart += seconds;
  duration = static_cast<float>(duration + seconds);
}

void SequenceCore::AppendCallback(std::function<void()> callback) { Place(duration, nullptr, std::move(callback)); }
void SequenceCore::JoinCallback(std::function<void()> callback) { Place(_lastStart, nullptr, std::move(callback)); }
void SequenceCore::InsertCallback(double time, std::function<void()> callback) {
  Place(time, nullptr, std::move(callback));
}

void SequenceCore::Render(double pos) {
  int loopIndex;
  double local;
  SplitPosition(pos, loopIndex, local);
  if (loopIndex != _renderedLoop) {
    if (_renderedLoop >= 0) {
      for (Item& item : _items) item.fired = false;
    }
    _renderedLoop = loopIndex;
  }
  bool backwards = loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
  // Odd yoyo loops run the timeline in reverse: with duration 2, local time 0.5 becomes 1.5.
  double t = backwards ? duration - local : local;
  // Items by index: a callback may kill this sequence (then we stop) but cannot add items.
  for (size_t i = 0; i < _items.size() && !killed; ++i) {
    Item& item = _items[i];
    if (item.tween) {
      // Negative before the item's start, and past its span after its end.
      item.tween->GotoInParent(t - item.start);
    } else if (!item.fired && t >= item.start) {
      item.fired = true;
      if (item.callback) item.callback();
    }
  }
}

}  // namespace engine
