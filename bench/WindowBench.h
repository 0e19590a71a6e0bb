#pragma once
/// What the benchmarks that draw share: the `--quick` option and a hidden window with its GL context.

#include <memory>
#include <optional>

#include "engine/platform/sdl/SdlWindow.h"

namespace bench {

/// True for "--quick", false for no option; nullopt (after printing the usage) for anything else.
std::optional<bool> ParseQuickOption(int argc, char** argv);

/// A hidden window of the given size with an OpenGL 3.3 context, or null after saying on stderr
/// why `benchName` cannot run (no display, no OpenGL 3.3).
std::unique_ptr<engine::SdlWindow> CreateHiddenWindow(const char* benchName, int width, int height);

}  // namespace bench
