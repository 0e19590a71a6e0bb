/*
 * Loads the default UI font on the first call of either accessor and keeps the outcome, font or
 * error text, in a function-local static, so later calls reuse it and a failed load is not tried
 * again.
 */
#include "UiTestFont.h"

#include <optional>

#include "engine/jobs/JobSystem.h"

namespace test {

namespace {
struct Baked {
  std::optional<engine::FontAtlas> font;
  std::string error;
};

const Baked& Bake() {
  static const Baked baked = [] {
    Baked b;
    auto file = engine::FontAtlas::FindDefaultFontFile(TRADESFOLK_ASSETS);
    if (!file) {
      b.error = file.Error().ToString();
      return b;
    }
    auto jobs = engine::CreateJobSystem(engine::DefaultJobBackend());
    auto font = engine::FontAtlas::Load(file.Value(), jobs.get());
    if (font) {
      b.font.emplace(std::move(font.Value()));
    } else {
      b.error = font.Error().ToString();
    }
    return b;
  }();
  return baked;
}
}  // namespace

const engine::FontAtlas* UiFont() { return Bake().font ? &*Bake().font : nullptr; }
const std::string& UiFontError() { return Bake().error; }

}  // namespace test
