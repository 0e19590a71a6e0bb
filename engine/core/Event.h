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
    std::vector<std::shared_ptr<Entry>> snapshot = _entries;
    for (auto& e : snapshot) {
      if (!e->removed) e->listener(args...);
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
};

/// The parameterless event used for change notifications and clicks.
using Event = BasicEvent<>;

}  // namespace engine
