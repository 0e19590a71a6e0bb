/*
 * Joins event factory, disk queue and sender into one client. Each event call builds its event,
 * commits it to the queue and then wakes the sender, which exists only between Initialize and
 * Shutdown and only with a collector set.
 */
#include "engine/platform/desktop/QueuedAnalytics.h"

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<AnalyticsClient> QueuedAnalytics::Open(const std::filesystem::path& queuePath, AnalyticsConfig config) {
  std::string error;
  auto queue = AnalyticsQueue::Open(queuePath, config.queueCapacity, error);
  if (!queue) {
    Log::Error("Analytics: " + error + "; events of this run are kept in memory only");
    return std::make_unique<MemoryAnalytics>();
  }
  return std::unique_ptr<AnalyticsClient>(new QueuedAnalytics(std::move(queue), std::move(config)));
}

QueuedAnalytics::QueuedAnalytics(std::unique_ptr<AnalyticsQueue> queue, AnalyticsConfig config)
    : _config(std::move(config)), _queue(std::move(queue)) {}

QueuedAnalytics::~QueuedAnalytics() { Shutdown(); }

void QueuedAnalytics::Initialize() {
  if (_initialized) return;
  // Stays set after Shutdown, so a later Initialize starts no new sender.
  _initialized = true;
  if (_config.collectorUrl.empty()) return;  // no collector: the queue keeps everything
  _sender = std::make_unique<AnalyticsSender>(*_queue, _config, _factory.Session());
  _sender->Start();
}

void QueuedAnalytics::Push(const AnalyticsEvent& event) {
  // Queued before the wake-up, so that the woken thread finds the event. After Shutdown events are
  // still queued, for a later run to send.
  _queue->Push(event);
  if (_sender) _sender->Wake();
}

void QueuedAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& text) {
  Push(_factory.Progression(status, text));
}

void QueuedAnalytics::DesignEvent(const std::string& text, float value) { Push(_factory.Design(text, value)); }

void QueuedAnalytics::DesignEvent(const std::string& text, const std::map<std::string, std::string>& fields,
                                  bool merge) {
  Push(_factory.Design(text, fields, merge));
}

void QueuedAnalytics::Shutdown() {
  if (_sender) {
    // Stopped here with the configured drain; the sender's destructor alone would allow none.
    _sender->Stop(_config.shutdownDrainSeconds);
    _sender.reset();
  }
}

}  // namespace engine
