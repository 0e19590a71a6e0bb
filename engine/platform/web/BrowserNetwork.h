#pragma once
/// What the web analytics client needs of the browser's network and clock: a POST whose answer
/// comes back later on the main thread (the page's `fetch`), and a call after a delay (a timer).
/// Both run their callbacks from the browser's event loop, never inside the call that started them.

#include <functional>
#include <string>

namespace engine::web {

struct PostRequest {
  std::string url;
  std::string body;    // JSON
  std::string apiKey;  // sent as "X-Api-Key" when not empty
  /// The request is given up (an answer with status 0) when it has not answered by then: a collector
  /// that accepts and then stalls must not hold the queue up until the browser gives up on its own.
  double timeoutSeconds = 5.0;
};

/// The outcome of a POST: the HTTP status, or 0 with `error` set when no answer came.
struct PostResult {
  int status = 0;
  std::string error;
  bool Acknowledged() const { return status >= 200 && status < 300; }
};

class BrowserNetwork {
 public:
  virtual ~BrowserNetwork() = default;
  virtual void Post(const PostRequest& request, std::function<void(const PostResult&)> done) = 0;
  virtual void After(double seconds, std::function<void()> callback) = 0;
};

}  // namespace engine::web
