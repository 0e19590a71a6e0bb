// tradesfolk-bake: bakes the shipped crowd characters' animations into the files the game loads
// ("baked/<mesh>.anim" under the assets), with a progress bar per clip and a summary of sizes and
// times. The game bakes by itself at start-up when a file is missing or stale; this tool does it
// ahead of time, e.g. before packaging the web build, which should not bake on a phone.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CharacterAnimationFiles.h"
#include "Visual/Art/GameArt.h"
#include "engine/core/Log.h"

namespace {

void DrawBar(const std::string& mesh, const std::string& clip, int done, int frames, bool terminal) {
  constexpr int kWidth = 32;
  const int filled = frames > 0 ? done * kWidth / frames : kWidth;
  // On a terminal the bar grows in place; in a log only the finished bar is written.
  if (!terminal && done < frames) return;
  fmt::print("{}  {:<16} {:<6} [{}{}] {:>3}/{}{}", terminal ? "\r" : "", mesh, clip, std::string(filled, '#'),
             std::string(kWidth - filled, '.'), done, frames, done == frames ? "\n" : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Visual::Art::RegisterGameArt();
  CLI::App cli{"Bakes the crowd characters' animations into textures the crowd shader plays"};
  std::string assets = TRADESFOLK_SOURCE_ASSETS;
  std::vector<std::string> only;
  cli.add_option("--assets", assets, "The assets folder to write baked/<mesh>.anim into")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--only", only, "Bake only these meshes (e.g. Worker_Cook)");
  CLI11_PARSE(cli, argc, argv);

  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  const bool terminal = isatty(fileno(stdout)) != 0;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  uintmax_t totalBytes = 0;
  int baked = 0, failed = 0;
  std::vector<std::string> lines;
  for (const auto& c : CharacterAnimationFiles::Shipped()) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.mesh) == only.end()) continue;
    const auto t0 = Clock::now();
    std::string error;
    auto animation = CharacterAnimationFiles::Bake(c.mesh, error, [&](const std::string& clip, int done, int frames) {
      DrawBar(c.mesh, clip, done, frames, terminal);
    });
    const std::filesystem::path file = CharacterAnimationFiles::BakedFile(assets, c.mesh);
    if (!animation || !animation->Save(file, error)) {
      fmt::print(stderr, "{}: {}\n", c.mesh, error);
      ++failed;
      continue;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(file, ec);
    totalBytes += bytes;
    ++baked;
    lines.push_back(fmt::format("  {:<16} {:>4} × {:<4} {} clips {:>8.1f} KiB {:>8.1f} ms  {}", c.mesh,
                                animation->width, animation->rows, animation->clips.size(),
                                static_cast<double>(bytes) / 1024.0, ms, file.string()));
  }
  if (!only.empty() && baked + failed == 0) {
    fmt::print(stderr, "none of the meshes given is a shipped character\n");
    return 2;
  }
  fmt::print("\nbaked {} character{}:\n", baked, baked == 1 ? "" : "s");
  for (const std::string& line : lines) fmt::print("{}\n", line);
  fmt::print("total {:.1f} KiB in {:.1f} ms\n", static_cast<double>(totalBytes) / 1024.0,
             std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  return failed == 0 ? 0 : 1;
}
