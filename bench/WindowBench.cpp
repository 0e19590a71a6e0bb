/*
 * Checks a drawing benchmark's command line and opens its window; on failure both functions print
 * to stderr and return empty, leaving the exit to the caller.
 */
#include "WindowBench.h"

#include <fmt/core.h>

#include <string>

namespace bench {

std::optional<bool> ParseQuickOption(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  // `--quick extra` gives argc 3 and is refused even though quick is true.
  if (argc > 2 || (argc > 1 && !quick)) {
    fmt::print(stderr, "usage: {} [--quick]\n", argv[0]);
    return std::nullopt;
  }
  return quick;
}

std::unique_ptr<engine::SdlWindow> CreateHiddenWindow(const char* benchName, int width, int height) {
  engine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  std::string error;
  auto window = engine::SdlWindow::Create(options, error);
  if (!window) fmt::print(stderr, "{} needs a display with OpenGL 3.3: {}\n", benchName, error);
  return window;
}

}  // namespace bench
