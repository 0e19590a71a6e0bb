#pragma once
/// A small engine for tests: seeded, assets from tests/data, and helpers to spawn objects and run
/// exact frames. Its jobs run inline unless a test asks for a job system with worker threads.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

/// The test engine's options: seed 1234, the test assets, and the given job system (inline by default).
engine::EngineOptions TestEngineOptions(engine::JobBackend jobs = engine::JobBackend::Inline, int jobThreads = 1);

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() : engine(TestEngineOptions()) {}

  engine::Scene& Scene() { return engine.GetScene(); }
  engine::GameObject& Spawn(const std::string& name = "object", engine::GameObject* parent = nullptr) {
    return Scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }
  /// Runs `frames` frames of `dt` seconds.
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  /// Runs frames of `dt` until `seconds` of real time have passed (rounded to whole frames).
  void Advance(double seconds, float dt = kFrame) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames, dt);
  }

  engine::Engine engine;
};

}  // namespace test
