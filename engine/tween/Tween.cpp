/*
 * Forwards calls on a handle to the core it shares. Copies of a handle point to the same core, so
 * a setting made through one shows in all of them. A Sequence holds its core twice, once as a
 * plain tween, which lets it be placed inside another sequence. The Tween setters return Tween&,
 * so in a chain the Sequence calls must come first.
 */
#include "engine/tween/Tween.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (_core) _core->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (_core) _core->delay = seconds;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (_core) {
    _core->loops = loops;
    _core->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  if (_core) _core->unscaledTime = unscaledTime;
  return *this;
}
Tween& Tween::SetId(const void* tag) {
  if (_core) _core->tag = tag;
  return *this;
}
Tween& Tween::SetLink(const Object& owner) {
  // Keeps the owner's life record rather than a pointer to the owner; a second call replaces the
  // first link.
  if (_core) _core->link = owner.Life();
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  // There is one slot per event: setting a callback again replaces the earlier one.
  if (_core) _core->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (_core) _core->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  if (_core) _core->onKill = std::move(callback);
  return *this;
}

void Tween::Play() {
  if (_core) _core->playing = true;
}
void Tween::Pause() {
  // Only the flag changes, so the core's other state is left as it was for a later Play.
  if (_core) _core->playing = false;
}
void Tween::Complete() {
  if (_core) _core->Complete();
}
void Tween::Kill(bool complete) {
  if (_core) _core->Kill(complete);
}

Sequence& Sequence::Append(const Tween& tween) {
  // An empty tween is skipped and leaves the timeline unchanged, so a following Join still lines
  // up with the item before it.
  if (_seq && tween.Core()) _seq->Append(tween.Core());
  return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  if (_seq && tween.Core()) _seq->Join(tween.Core());
  return *this;
}
Sequence& Sequence::Insert(float time, const Tween& tween) {
  if (_seq && tween.Core()) _seq->Insert(time, tween.Core());
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (_seq) _seq->AppendInterval(seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (_seq) _seq->PrependInterval(seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (_seq) _seq->AppendCallback(std::move(callback));
  return *this;
}
Sequence& Sequence::JoinCallback(std::function<void()> callback) {
  if (_seq) _seq->JoinCallback(std::move(callback));
  return *this;
}
Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
  if (_seq) _seq->InsertCallback(time, std::move(callback));
  return *this;
}

}  // namespace engine
