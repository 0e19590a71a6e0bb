#pragma once
/// The browser's network for the web services: POSTs through the page's `fetch`, delays through the
/// browser's timers. Answers arrive on the main thread between frames.

#include "engine/platform/web/BrowserNetwork.h"

namespace engine::web {

class FetchNetwork final : public BrowserNetwork {
 public:
  void Post(const PostRequest& request, std::function<void(const PostResult&)> done) override;
  void After(double seconds, std::function<void()> callback) override;
};

}  // namespace engine::web
