/*
 * Feeds recorded events to the collector one POST at a time. Record pushes into the stored queue
 * and calls SendNext, which takes a batch, marks the client busy and posts it. OnAnswer reports
 * the outcome to the upload, then either sends the next batch at once or waits out the returned
 * delay.
 */
#include "engine/platform/web/WebAnalytics.h"

#include "engine/core/Log.h"

namespace engine::web {

WebAnalytics::WebAnalytics(BrowserStorage& storage, BrowserNetwork& network, AnalyticsConfig config)
    : _config(std::move(config)),
      _queue(storage, _config.queueCapacity),
      _network(network),
      _upload(_queue, _config, Session(), _config.collectorUrl),
      _alive(std::make_shared<WebAnalytics*>(this)) {}

WebAnalytics::~WebAnalytics() { Shutdown(); }

void WebAnalytics::Initialize() {
  if (_initialized) return;
  _initialized = true;
  SendNext();  // what earlier page loads left queued
}

void WebAnalytics::Shutdown() {
  _stopped = true;
  // Callbacks hold only a weak_ptr to this token, so dropping it turns later answers and timers
  // into no-ops.
  _alive.reset();
}

void WebAnalytics::Record(const AnalyticsEvent& event) {
  // The page's console is where a developer (or a test) sees what the game reports.
  if (event.kind == "progression") {
    Log::Info("Analytics: " + event.status + " \"" + event.text + "\"");
  } else {
    Log::Debug("Analytics: " + event.kind + " \"" + event.text + "\"");
  }
  // Queued first, so the SendNext below can already pick the event up; before Initialize it simply
  // waits in the queue.
  _queue.Push(event);
  SendNext();
}

void WebAnalytics::SendNext() {
  if (!_initialized || _stopped || _busy || _config.collectorUrl.empty()) return;
  std::optional<AnalyticsUpload::Batch> batch = _upload.Next();
  if (!batch) return;
  PostRequest request;
  request.url = _config.collectorUrl;
  request.apiKey = _config.apiKey;
  request.timeoutSeconds = _config.requestTimeoutSeconds;
  request.body = batch->body;
  _busy = true;
  std::weak_ptr<WebAnalytics*> alive = _alive;
  _network.Post(request, [alive, batch = std::move(*batch)](const PostResult& result) {
    if (auto self = alive.lock()) (*self)->OnAnswer(batch, result);
  });
}

void WebAnalytics::OnAnswer(const AnalyticsUpload::Batch& batch, const PostResult& result) {
  const double wait = _upload.Answered(batch, result.Acknowledged(),
                                       result.status ? "answered " + std::to_string(result.status) : result.error);
  if (result.Acknowledged()) {
    _busy = false;
    SendNext();
    return;
  }
  // _busy stays set while the timer runs, so events recorded meanwhile are queued without cutting
  // the delay short.
  std::weak_ptr<WebAnalytics*> alive = _alive;
  _network.After(wait, [alive] {
    if (auto self = alive.lock()) {
      (*self)->_busy = false;
      (*self)->SendNext();
    }
  });
}

}  // namespace engine::web
