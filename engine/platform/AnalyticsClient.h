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

 private:
  AnalyticsEvent Base();
  std::string _session;
};

/// A client that builds each event (its id, the session, the time) and hands it to Record.
class RecordingAnalyticsClient : public AnalyticsClient {
 public:
  void ProgressionEvent(ProgressionStatus status, const std::string& text) final {
    Record(_factory.Progression(status, text));
  }
  void DesignEvent(const std::string& text, float value) final { Record(_factory.Design(text, value)); }
  void DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields, bool merge) final {
    Record(_factory.Design(text, fields, merge));
  }
  const std::string& Session() const { return _factory.Session(); }

 protected:
  virtual void Record(const AnalyticsEvent& event) = 0;

 private:
  AnalyticsEventFactory _factory;
};

/// Keeps events in memory, in order: for headless runs without a data folder, and for tests of
/// game logic that only care which events were sent.
class MemoryAnalytics final : public RecordingAnalyticsClient {
 public:
  void Initialize() override { _initialized = true; }
  bool IsInitialized() const override { return _initialized; }
  const std::vector<AnalyticsEvent>& Events() const { return _events; }
  void Clear() { _events.clear(); }

 protected:
  void Record(const AnalyticsEvent& event) override { _events.push_back(event); }

 private:
  std::vector<AnalyticsEvent> _events;
  bool _initialized = false;
};

}  // namespace engine
