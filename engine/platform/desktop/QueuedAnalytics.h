#pragma once
/// The desktop analytics client: every event is committed to the on-disk queue before the call
/// returns, and a background sender delivers the queue to the configured collector. Without a
/// collector the events stay queued (up to the queue's capacity).

#include <filesystem>
#include <memory>

#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/desktop/AnalyticsSender.h"

namespace engine {

class QueuedAnalytics final : public AnalyticsClient {
 public:
  /// A client on the queue at `queuePath`; if no queue file can be used at all, the error is
  /// logged and events are kept in memory for this run.
  static std::unique_ptr<AnalyticsClient> Open(const std::filesystem::path& queuePath, AnalyticsConfig config);
  ~QueuedAnalytics() override;

  void Initialize() override;
  bool IsInitialized() const override { return _initialized; }
  void ProgressionEvent(ProgressionStatus status, const std::string& text) override;
  void DesignEvent(const std::string& text, float value) override;
  void DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields, bool merge) override;
  void Shutdown() override;

  AnalyticsQueue& Queue() { return *_queue; }
  const std::string& Session() const { return _factory.Session(); }

 private:
  QueuedAnalytics(std::unique_ptr<AnalyticsQueue> queue, AnalyticsConfig config);
  void Push(const AnalyticsEvent& event);

  AnalyticsConfig _config;
  AnalyticsEventFactory _factory;
  std::unique_ptr<AnalyticsQueue> _queue;
  std::unique_ptr<AnalyticsSender> _sender;
  bool _initialized = false;
};

}  // namespace engine
