/*
 * Carries messages, log lines and address parameters between the game and its page. Errors and the
 * ready signal go to hooks on Module when the page defines them, and an error is written to the
 * console either way. The log reaches the console through a sink that passes each line with its
 * level as a number.
 */
#include "engine/platform/web/emscripten/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace {

// clang-format off
EM_JS(void, TradesfolkShowError, (const char* message), {
  var text = UTF8ToString(message);
  console.error(text);
  if (Module['showError']) Module['showError'](text);
});
// clang-format on

// clang-format off
EM_JS(void, TradesfolkShowReady, (), {
  if (Module['showReady']) Module['showReady']();
});
// clang-format on

// clang-format off
EM_JS(char*, TradesfolkPageParameter, (const char* name), {
  var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
// clang-format on

// clang-format off
EM_JS(void, TradesfolkConsole, (int level, const char* line), {
  var text = UTF8ToString(line);
  if (level >= 3) {
    console.error(text);
  } else if (level == 2) {
    console.warn(text);
  } else if (level == 1) {
    console.info(text);
  } else {
    console.debug(text);
  }
});
// clang-format on

}  // namespace

namespace engine::web {

void LogToBrowserConsole() {
  Log::SetConsoleEnabled(false);
  Log::AddSink([](LogLevel level, std::string_view line) {
    // A string_view need not end in a zero byte, which UTF8ToString relies on, so the line is
    // copied first.
    const std::string text(line);
    TradesfolkConsole(static_cast<int>(level), text.c_str());
  });
}

void ShowPageError(const std::string& message) { TradesfolkShowError(message.c_str()); }

void ShowPageReady() { TradesfolkShowReady(); }

}  // namespace engine::web

namespace engine::web {

std::string PageParameter(const std::string& name) {
  char* value = TradesfolkPageParameter(name.c_str());
  // A parameter given without a value, as in "?name=", also comes back empty. For "?name=1&name=2"
  // the result is "1", the first match.
  if (!value) return {};
  std::string out(value);
  std::free(value);
  return out;
}

}  // namespace engine::web
