#pragma once
/// The shipped UI font, baked once for the whole test program (baking takes a noticeable moment), on
/// the build's job system.

#include <string>

#include "engine/ui/FontAtlas.h"

namespace test {

/// The baked font, or null when it could not be found or loaded (UiFontError says why).
const engine::FontAtlas* UiFont();
const std::string& UiFontError();

}  // namespace test
