#pragma once
/// A list of listeners raised together. Listeners come from two places: the template (set up by
/// the level author, "persistent") and code at run time. `RemoveAllListeners` drops only the
/// run-time ones, so a component that rewires an event before adding its own listener keeps what
/// the template set up.
///
/// Raising is safe against listeners that add or remove listeners (or destroy the event's owner's
/// listeners) while it runs: the listeners present when `Invoke` starts are called, in the order
/// they were added, except those removed meanwhile.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class BasicEvent {
 public:
  using Listener = std::function<void(Args...)>;

  BasicEvent() = default;
  // A copy carries the listeners, not the state of a raise in progress.
  BasicEvent(const BasicEvent& other) : _entries(other._entries), _nextId(other._nextId) {}
  BasicEvent& operator=(const BasicEvent& other) {
    _entries = other._entries;
    _nextId = other._nextId;
    return *this;
  }
  BasicEvent(BasicEvent&& other) noexcept : _entries(std::move(other._entries)), _nextId(other._nextId) {}
  BasicEvent& operator=(BasicEvent&& other) noexcept {
    _entries = std::move(other._entries);
    _nextId = other._nextId;
    return *this;
  }

  /// Adds a run-time listener.
  ListenerId AddListener(Listener listener) { return Add(std::move(listener), false); }
  /// Adds a listener that belongs to the template; `RemoveAllListeners` keeps it.
  ListenerId AddPersistentListener(Listener listener) { return Add(std::move(listener), true); }

  void RemoveListener(ListenerId id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        _entries.erase(it);
        return;
      }
    }
  }

  /// Drops the listeners added at run time; template listeners stay.
  void RemoveAllListeners() {
    std::erase_if(_entries, [](const std::shared_ptr<Entry>& e) {
      if (e->persistent) return false;
      e->removed = true;
      return true;
    });
  }

  /// Drops every listener, template ones included.
  void Clear() {
    for (auto& e : _entries) e->removed = true;
    _entries.clear();
  }

  void Invoke(Args... args) const {
    if (_entries.empty()) return;
    // The listeners present now, in storage kept between calls (an event raised every frame
    // allocates nothing); a raise from inside a listener takes a copy of its own.
    std::vector<std::shared_ptr<Entry>> nested;
    const bool outer = !_invoking;
    std::vector<std::shared_ptr<Entry>>& snapshot = outer ? _snapshot : nested;
    snapshot.assign(_entries.begin(), _entries.end());
    struct Done {
      const BasicEvent* event;
      bool outer;
      ~Done() {
        if (!outer) return;
        event->_snapshot.clear();
        event->_invoking = false;
      }
    } done{this, outer};
    _invoking = true;
    for (size_t i = 0; i < snapshot.size(); ++i) {
      if (!snapshot[i]->removed) snapshot[i]->listener(args...);
    }
  }

  size_t ListenerCount() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
    bool persistent;
    bool removed = false;
  };

  ListenerId Add(Listener listener, bool persistent) {
    ListenerId id = ++_nextId;
    _entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), persistent}));
    return id;
  }

  std::vector<std::shared_ptr<Entry>> _entries;
  ListenerId _nextId = 0;
  mutable std::vector<std::shared_ptr<Entry>> _snapshot;
  mutable bool _invoking = false;
};

/// The parameterless event used for change notifications and clicks.
using Event = BasicEvent<>;

}  // namespace engine
