#pragma once
/// Game analytics: progression events (a level started or completed) and design events (a named
/// value, or named custom fields). Calls return at once and never fail the game.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);

struct AnalyticsEvent {
  std::string id;       // unique per event (128 random bits, hex)
  std::string session;  // unique per run of the game
  int64_t timeMs = 0;   // milliseconds since the Unix epoch
  std::string kind;     // "progression" or "design"
  std::string status;   // progression: "start", "complete", "fail"
  std::string text;
  std::optional<float> value;
  std::map<std::string, std::string> fields;
  bool mergeFields = false;

  std::string ToJson() const;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& text) = 0;
  virtual void DesignEvent(const std::string& text, float value) = 0;
  virtual void DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields,
                           bool mergeFields) = 0;
  /// Ends the run: whatever is queued stays on disk for the next run.
  virtual void Shutdown() {}
};

/// Builds events with ids, the session and timestamps; shared by the clients below.
class AnalyticsEventFactory {
 public:
  AnalyticsEventFactory();
  const std::string& Session() const { return _session; }
  AnalyticsEvent Progression(ProgressionStatus status, const std::string& text);
  AnalyticsEvent Design(const std::string& text, float value);
  AnalyticsEvent Design(const std::string& text, const std::map<std::string, std::string>& fields, bool merge);
  static std::string NewId();
  /// One request's body in the collector's wire format: the session, the count of events dropped
  /// so far and the batch's stored event bodies (each already JSON), oldest first.
  template <class Stored>
  static std::string BatchBody(const std::string& session, int64_t dropped, const std::vector<Stored>& batch) {
    std::string body = "{\"session\":\"" + session + "\",\"dropped\":" + std::to_string(dropped) + ",\"events\":[";
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i) body += ',';
      body += batch[i].body;
    }
    body += "]}";
    return body;
  }

 private:
  AnalyticsEvent Base();
  std::string _session;
};

/// Keeps events in memory, in order: for headless runs without a data folder, and for tests of
/// game logic that only care which events were sent.
class MemoryAnalytics final : public AnalyticsClient {
 public:
  void Initialize() override { _initialized = true; }
  bool IsInitialized() const override { return _initialized; }
  void ProgressionEvent(ProgressionStatus status, const std::string& text) override;
  void DesignEvent(const std::string& text, float value) override;
  void DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields, bool merge) override;
  const std::vector<AnalyticsEvent>& Events() const { return _events; }
  void Clear() { _events.clear(); }

 private:
  AnalyticsEventFactory _factory;
  std::vector<AnalyticsEvent> _events;
  bool _initialized = false;
};

}  // namespace engine
