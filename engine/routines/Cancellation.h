#pragma once
/// Cancellation for real-time delays: a source hands out tokens; cancelling the source makes
/// every delay waiting on one of its tokens drop its continuation.

#include <atomic>
#include <memory>

namespace engine {

class CancellationToken {
 public:
  CancellationToken() = default;  // a token that is never cancelled
  bool IsCancellationRequested() const { return _state && _state->load(std::memory_order_acquire); }
  bool CanBeCanceled() const { return _state != nullptr; }

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<std::atomic<bool>> state) : _state(std::move(state)) {}
  std::shared_ptr<std::atomic<bool>> _state;
};

class CancellationSource {
 public:
  CancellationSource() : _state(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() { _state->store(true, std::memory_order_release); }
  bool IsCancellationRequested() const { return _state->load(std::memory_order_acquire); }
  CancellationToken Token() const { return CancellationToken(_state); }

 private:
  std::shared_ptr<std::atomic<bool>> _state;
};

}  // namespace engine
