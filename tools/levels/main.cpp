// tradesfolk-levels: checks the assets a level author made, and rebuilds walkable-area links.
//   tradesfolk-levels check [ASSETS_DIR]        one line per problem; exit 1 if there is any
//   tradesfolk-levels stats [ASSETS_DIR]        one line of figures per level
//   tradesfolk-levels neighbors LEVEL_FILE      writes each area's Connections back into the file

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "LevelChecker.h"
#include "Visual/Art/GameArt.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  Visual::Art::RegisterGameArt();
  CLI::App cli{"Checks Tradesfolk levels and rebuilds their walkable-area links"};
  cli.require_subcommand(1);
  std::string assets = "assets", levelFile;
  auto* check = cli.add_subcommand("check", "Load every template and asset and check every level");
  check->add_option("ASSETS_DIR", assets, "The assets folder");
  auto* stats = cli.add_subcommand("stats", "Print what every level needs and gives, and its walkable graph");
  stats->add_option("ASSETS_DIR", assets, "The assets folder");
  auto* neighbors = cli.add_subcommand("neighbors", "Rebuild the Connections of every area of a level file");
  neighbors->add_option("LEVEL_FILE", levelFile, "The level file")->required();
  neighbors->add_option("--assets", assets, "The assets folder the level belongs to");
  CLI11_PARSE(cli, argc, argv);
  engine::Log::SetConsoleEnabled(false);

  if (*stats) {
    if (!std::filesystem::is_directory(assets)) {
      fmt::print(stderr, "{}: not a folder\n", assets);
      return 1;
    }
    for (const std::string& line : tools::LevelStats(assets)) fmt::print("{}\n", line);
    return 0;
  }
  std::vector<engine::LoadError> problems;
  if (*check) {
    problems = tools::CheckAssets(assets);
  } else {
    problems = tools::RebuildNeighbors(assets, levelFile);
  }
  for (const auto& p : problems) fmt::print("{}\n", p.ToString());
  return problems.empty() ? 0 : 1;
}
