// Feeds arbitrary text to the template loader; what loads is instantiated, run for a frame and
// destroyed. Any crash, leak or sanitizer report is a bug: bad input must only ever give an error.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* e = [] {
    engine::Log::SetConsoleEnabled(false);
    engine::EngineOptions options;
    options.jobs = engine::JobBackend::Inline;
    options.seed = 1;
    options.assetsRoot = TRADESFOLK_TEST_DATA;
    return new engine::Engine(options);
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  auto result = e->Assets().LoadTemplateFromText("fuzz.json", text);
  if (result.Ok()) {
    e->Instantiate(*result.Value());
    e->Step(0.02f);
    e->GetScene().DestroyAllNow();
  }
  return 0;
}
