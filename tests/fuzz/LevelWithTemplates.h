#pragma once
/// A level played with the templates it names, all from one text: the parts of the text, cut at lines
/// "===", are the level, the character every trade instantiates and two templates the level may use
/// as building stages (game/fuzz/stage.json, game/fuzz/next.json). They are written into a copy of
/// the game's test data beside a trade table and settings that name them, and the settings are
/// loaded with the loader's limits as the game ships them, which checks the whole combination (what
/// the level would instantiate in total among them). The level fuzzer of this combination and the
/// test that replays its kept inputs share it.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/LevelFootprint.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/loop/Engine.h"

namespace fuzz {

class LevelWithTemplates {
 public:
  /// Levels that would make more objects are loaded and counted but not played: placing them would
  /// dwarf the rest of an input.
  static constexpr uint64_t kMostObjectsPlayed = 3000;

  /// Copies `testData`'s game folder into a fresh folder of the system's temporary folder.
  explicit LevelWithTemplates(const std::filesystem::path& testData)
      : _root(std::filesystem::temp_directory_path() / ("tradesfolk-fuzz-" + std::to_string(getpid()))) {
    namespace fs = std::filesystem;
    fs::remove_all(_root);
    fs::create_directories(_root);
    fs::copy(testData / "game", _root / "game", fs::copy_options::recursive);
    fs::create_directories(_root / "game/fuzz");
    std::ofstream(_root / "game/fuzz/character_types.json") << R"({"type": "CharacterTypes", "fields": {"Types": [
        {"Type": "BUILDER", "CharacterTemplate": {"template": "game/fuzz/character.json"}},
        {"Type": "COOK", "CharacterTemplate": {"template": "game/fuzz/character.json"}},
        {"Type": "MEDIC", "CharacterTemplate": {"template": "game/fuzz/character.json"}},
        {"Type": "FARMER", "CharacterTemplate": {"template": "game/fuzz/character.json"}}]}})";
    std::ofstream(_root / "game/fuzz/game.json") << R"({"type": "GameSettings", "fields": {
        "characterTypes": {"asset": "game/fuzz/character_types.json"}, "playerSpeed": 6, "enemySpeed": 4,
        "playerRadius": 1, "enemyRadius": 0.3, "maxFollowDistance": 4,
        "levelsList": [{"template": "game/fuzz/level.json"}]}})";
  }
  ~LevelWithTemplates() {
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
  }
  LevelWithTemplates(const LevelWithTemplates&) = delete;
  LevelWithTemplates& operator=(const LevelWithTemplates&) = delete;

  /// Writes the parts of `text` (missing ones as empty files) and loads the settings with a fresh
  /// database, so nothing of the last text stays cached.
  engine::Result<std::shared_ptr<Source::Configuration::GameSettings>> Load(const std::string& text) const {
    static const char* const kFiles[] = {"game/fuzz/level.json", "game/fuzz/character.json", "game/fuzz/stage.json",
                                         "game/fuzz/next.json"};
    size_t at = 0;
    for (const char* file : kFiles) {
      const size_t end = at == std::string::npos ? std::string::npos : text.find("\n===\n", at);
      std::ofstream out(_root / file, std::ios::binary | std::ios::trunc);
      if (at != std::string::npos) out << text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? std::string::npos : end + 5;
    }
    engine::AssetDatabase assets(_root);
    auto settings = assets.LoadAsset<Source::Configuration::GameSettings>("game/fuzz/game.json");
    if (!settings) return settings;
    // The level is read while its database lives, with the checks the game makes before playing it.
    if (auto level = settings.Value()->LoadLevel(0); !level) return level.Error();
    return settings;
  }

  /// Plays the settings' level for two frames as the game's only level, with their trade table, if it
  /// makes few objects; the game's own settings come back afterwards. True when it was played.
  static bool PlayIfSmall(engine::Engine& e, const std::shared_ptr<Source::Configuration::GameSettings>& settings) {
    auto* game = Source::Controllers::GameController::Instance(e);
    const auto& levels = settings->levelsList;
    if (!game || !game->gameSettings || levels.empty() || !levels[0].Get()) return false;
    if (Source::LevelFootprint(*levels[0].Get(), settings->characterTypes.Get()).Total() > kMostObjectsPlayed) {
      return false;
    }
    auto shipped = game->gameSettings;
    game->gameSettings = engine::AssetRef<Source::Configuration::GameSettings>(settings);
    game->RestartLVL();
    e.Step(0.02f);
    e.Step(0.02f);
    game->gameSettings = shipped;
    return true;
  }

 private:
  std::filesystem::path _root;
};

}  // namespace fuzz
