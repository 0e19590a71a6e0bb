/*
 * Keeps the pending events in memory and mirrors them as one JSON item in browser storage. The
 * constructor loads that item; Push and Remove change the in-memory list first, then Save writes
 * the whole list. When a write is refused they undo their change, so memory and storage keep
 * matching. Sequence numbers identify events for removal, which is why the next number is stored
 * as well.
 */
#include "engine/platform/web/WebAnalyticsQueue.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::web {

namespace {
constexpr int kVersion = 1;
}

WebAnalyticsQueue::WebAnalyticsQueue(BrowserStorage& storage, int64_t capacity, std::string item)
    : _storage(storage), _item(std::move(item)), _capacity(capacity) {
  Load();
}

void WebAnalyticsQueue::Load() {
  // Read before the queue item, so the count survives even when that item turns out damaged.
  if (std::optional<std::string> dropped = _storage.GetItem(_item + ".dropped")) {
    // A count that does not read as one starts again from 0: it is a statistic, not an event.
    _dropped = std::max<int64_t>(0, std::strtoll(dropped->c_str(), nullptr, 10));
  }
  std::optional<std::string> text = _storage.GetItem(_item);
  if (!text) return;
  // With exceptions off, bad text gives a discarded value, which fails the is_object test below.
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  bool ok = root.is_object() && root.value("version", 0) == kVersion && root.contains("events") &&
            root["events"].is_array() && root.value("next", nlohmann::json()).is_number_integer();
  std::vector<Stored> events;
  if (ok) {
    for (const auto& e : root["events"]) {
      if (!e.is_object() || !e.value("seq", nlohmann::json()).is_number_integer() ||
          !e.value("id", nlohmann::json()).is_string() || !e.value("body", nlohmann::json()).is_string()) {
        // One bad entry condemns the whole item: the events read so far are in a local list and
        // never reach _events.
        ok = false;
        break;
      }
      events.push_back(Stored{e["seq"].get<int64_t>(), e["id"].get<std::string>(), e["body"].get<std::string>()});
    }
  }
  if (!ok) {
    const std::string aside = _item + ".damaged";
    std::string error;
    if (_storage.SetItem(aside, *text, error)) {
      Log::Warning("The analytics queue in browser storage ('" + _item + "') is damaged; it is kept as '" + aside +
                   "' and a new queue started");
      _storage.RemoveItem(_item);
    } else {
      Log::Error("The analytics queue in browser storage ('" + _item + "') is damaged and could not be moved aside (" +
                 error + "); events of this run are queued in memory only");
    }
    return;
  }
  _events = std::move(events);
  _next = root["next"].get<int64_t>();
  // Guards against a stored next that is too low: with next 3 and a last event of seq 7, numbering
  // goes on at 8, so no number is used twice.
  for (const Stored& e : _events) _next = std::max(_next, e.seq + 1);
}

bool WebAnalyticsQueue::Save(std::string& error) {
  nlohmann::json events = nlohmann::json::array();
  for (const Stored& e : _events) events.push_back({{"seq", e.seq}, {"id", e.id}, {"body", e.body}});
  nlohmann::json root{{"version", kVersion}, {"next", _next}, {"events", std::move(events)}};
  // Invalid UTF-8 in an event is replaced, since dump would otherwise throw.
  return _storage.SetItem(_item, root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), error);
}

bool WebAnalyticsQueue::Push(const AnalyticsEvent& event) {
  std::string error;
  if (Count() >= _capacity) {
    ++_dropped;
    // The count is best kept: a refused write leaves it in memory, for the next batch to report.
    _storage.SetItem(_item + ".dropped", std::to_string(_dropped), error);
    return false;
  }
  _events.push_back(Stored{_next++, event.id, event.ToJson()});
  if (!Save(error)) {
    // Only the event is taken back, not its number: _next stays advanced, and gaps in the sequence
    // do no harm.
    _events.pop_back();
    Log::Error("Analytics event could not be queued in browser storage: " + error);
    return false;
  }
  return true;
}

std::vector<WebAnalyticsQueue::Stored> WebAnalyticsQueue::Oldest(int max) {
  // A negative max counts as 0; without that the cast would make it a huge size and return the
  // whole queue.
  const size_t n = std::min(_events.size(), static_cast<size_t>(std::max(0, max)));
  return std::vector<Stored>(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(n));
}

bool WebAnalyticsQueue::Remove(const std::vector<int64_t>& seqs) {
  std::vector<Stored> kept;
  kept.reserve(_events.size());
  for (const Stored& e : _events) {
    if (std::find(seqs.begin(), seqs.end(), e.seq) == seqs.end()) kept.push_back(e);
  }
  // Save writes _events, so the shortened list has to be in place first; kept then holds the full
  // list for the way back.
  std::swap(kept, _events);
  std::string error;
  if (!Save(error)) {
    std::swap(kept, _events);  // still stored: they go again, and the collector keeps one per id
    return false;
  }
  return true;
}

}  // namespace engine::web
