#include "engine/platform/web/emscripten/FetchNetwork.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <map>
#include <memory>

namespace {

using Done = std::function<void(const engine::web::PostResult&)>;

// Requests waiting for their answer, by the number the page's script hands back. The browser is one
// per page, so this table is too.
std::map<int, Done>& Waiting() {
  static std::map<int, Done> waiting;
  return waiting;
}

// clang-format off
EM_JS(void, TradesfolkFetchPost, (int request, const char* url, const char* body, const char* apiKey,
                                  double timeoutMs), {
  var headers = {'Content-Type' : 'application/json'};
  var key = UTF8ToString(apiKey);
  if (key) headers['X-Api-Key'] = key;
  var answered = false;
  var timer = 0;
  var answer = function(status, error) {
    if (answered) return;
    answered = true;
    if (timer) clearTimeout(timer);
    var size = lengthBytesUTF8(error) + 1;
    var text = _malloc(size);
    stringToUTF8(error, text, size);
    Module['_TradesfolkFetchDone'](request, status, text);
    _free(text);
  };
  try {
    var options = {method : 'POST', headers : headers, body : UTF8ToString(body)};
    // At the deadline the request counts as failed, named as such rather than by the abort's own
    // message; the abort frees the connection where the browser can abort (a late answer is ignored
    // where it cannot).
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    if (controller) options.signal = controller.signal;
    timer = setTimeout(function() {
      answer(0, 'no answer within ' + (timeoutMs / 1000) + ' s');
      if (controller) controller.abort();
    }, timeoutMs);
    fetch(UTF8ToString(url), options)
        .then(function(response) { answer(response.status, ''); })
        .catch(function(e) { answer(0, String(e)); });
  } catch (e) {
    setTimeout(function() { answer(0, String(e)); }, 0);
  }
});
// clang-format on

void RunTimer(void* data) {
  std::unique_ptr<std::function<void()>> callback(static_cast<std::function<void()>*>(data));
  (*callback)();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void TradesfolkFetchDone(int request, int status, const char* error) {
  auto it = Waiting().find(request);
  if (it == Waiting().end()) return;
  // The entry leaves the table before done runs, so each request is answered at most once and done
  // may itself call Post.
  Done done = std::move(it->second);
  Waiting().erase(it);
  engine::web::PostResult result;
  result.status = status;
  result.error = error ? error : "";
  if (status == 0 && result.error.empty()) result.error = "no answer";
  done(result);
}

namespace engine::web {

void FetchNetwork::Post(const PostRequest& request, std::function<void(const PostResult&)> done) {
  static int next = 1;
  const int id = next++;
  Waiting().emplace(id, std::move(done));
  // The script copies these strings before it returns, so the request need not outlive Post.
  TradesfolkFetchPost(id, request.url.c_str(), request.body.c_str(), request.apiKey.c_str(),
                      request.timeoutSeconds * 1000.0);
}

void FetchNetwork::After(double seconds, std::function<void()> callback) {
  emscripten_set_timeout(RunTimer, seconds * 1000.0, new std::function<void()>(std::move(callback)));
}

}  // namespace engine::web
