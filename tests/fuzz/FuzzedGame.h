#pragma once
/// The running game the level fuzzers play their inputs in: an engine on the game's test data with
/// its main scene (and so its game controller) loaded and stepped once, made on first use and kept
/// for the whole run.

#include "Visual/Art/GameArt.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace fuzz {

inline engine::Engine& FuzzedGame() {
  static engine::Engine* e = [] {
    engine::Log::SetConsoleEnabled(false);
    Visual::Art::RegisterGameArt();
    engine::EngineOptions options;
    options.jobs = engine::JobBackend::Inline;
    options.seed = 1;
    options.assetsRoot = TRADESFOLK_TEST_DATA;
    auto* engine = new engine::Engine(options);
    auto scene = engine->Assets().LoadTemplate("game/scenes/main.json");
    if (!scene) __builtin_trap();  // the fixture itself must load
    engine->Instantiate(*scene.Value());
    engine->Step(0.02f);
    return engine;
  }();
  return *e;
}

}  // namespace fuzz
