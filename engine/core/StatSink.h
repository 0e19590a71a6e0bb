#pragma once
/// Rows of label and value that some code reports about itself, for a developer's
/// eyes (the desktop inspector shows each provider under its own title). The engine knows nothing
/// of what the rows mean: the game registers providers that fill a sink when asked.
///
///   inspector.AddStatProvider("Crowd", [&](engine::StatSink& sink) {
///     sink.Row("records", crowd.size());
///     sink.Row("followed", followedName);
///   });

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StatRow {
  std::string label;
  std::string value;
  bool operator==(const StatRow&) const = default;
};

class StatSink {
 public:
  void Row(std::string_view label, std::string value) {
    _rows.push_back(StatRow{std::string(label), std::move(value)});
  }
  void Row(std::string_view label, long long value) { Row(label, std::to_string(value)); }
  const std::vector<StatRow>& Rows() const { return _rows; }
  void Clear() { _rows.clear(); }

 private:
  std::vector<StatRow> _rows;
};

/// Fills a sink with the current figures; called once per shown frame.
using StatProvider = std::function<void(StatSink&)>;

}  // namespace engine
