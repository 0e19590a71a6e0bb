/*
 * Keeps a registry of sandbox scenes and builds the one demo scene in it. A caller looks a scene
 * up by name and runs its build function on an engine; from then on the components do the work
 * through their Start, Update and trigger hooks as frames run. In the demo a sphere shuttles along
 * x through five pulsing trigger boxes, while a separate object steps a large array of points in
 * parallel.
 */
#include "SampleScenes.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/jobs/FrameArray.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/routines/Routine.h"
#include "engine/tween/TransformTweens.h"

namespace app {

namespace {

using namespace engine;

/// Walks back and forth through the trigger volumes, counting what it touches.
class Shuttle final : public Component {
 public:
  float speed = 4.0f;
  // Distance from x = 0 at which the walker turns round; 12 takes it past the outermost zone
  // centres at -8 and 8.
  float range = 12.0f;
  int enters = 0, leaves = 0;

  void Update() override {
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    p.x += _direction * speed * GetEngine().GetTime().DeltaTime();
    if (std::fabs(p.x) > range) _direction = -_direction;
    t.SetPosition(p);
  }
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++leaves; }

 private:
  float _direction = 1.0f;
};

/// A pulse started by a routine every second (real time), so routines and tweens both run.
class Pulser final : public Component {
 public:
  int pulses = 0;
  void Start() override { StartRoutine(Loop()); }

 private:
  Routine Loop() {
    for (;;) {
      ++pulses;
      // Two yoyo loops go up to 1.2 times and back, 0.25 s each way, so at normal speed a pulse is
      // over before the next one starts a second later.
      DOScale(GetEngine().Tweens(), GetTransform(), 1.2f, 0.25f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InOutSine);
      co_await WaitForSecondsRealtime{1.0f};
    }
  }
};

/// A crowd-like workload: many points stepped in a parallel job every frame.
class Swarm final : public Component {
 public:
  int count = 20000;
  void Update() override {
    // Runs on the first update and whenever count changes, and puts all the points back to zero.
    if (_points.Size() != static_cast<size_t>(count)) _points.ResizeZeroed(static_cast<size_t>(count));
    float dt = GetEngine().GetTime().DeltaTime();
    double t = GetEngine().GetTime().GameTime();
    Vec3* points = _points.Data();
    // Each index writes its own element, so the workers need no lock. The pointer and times are
    // captured by value, read once before the job starts.
    GetEngine().Jobs().ParallelFor(count, 64, [=](int i, int /*worker*/) {
      float a = static_cast<float>(t) + i * 0.01f;
      points[i] += Vec3(std::cos(a), 0.0f, std::sin(a)) * dt;
    });
  }

 private:
  FrameArray<Vec3> _points;
};

void BuildEngineDemo(Engine& engine) {
  Scene& scene = engine.GetScene();
  for (int i = 0; i < 5; ++i) {
    GameObject& zone = scene.CreateObject("Zone" + std::to_string(i));
    zone.GetTransform().SetPosition(Vec3(-8.0f + 4.0f * i, 0, 0));
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(2.0f);
    zone.AddComponent<MeshRenderer>();
    zone.AddComponent<Pulser>();
  }
  GameObject& walker = scene.CreateObject("Walker");
  walker.AddComponent<SphereCollider>().radius = 0.5f;
  walker.AddComponent<Shuttle>();
  walker.AddComponent<MeshRenderer>().mesh = "Sphere";
  scene.CreateObject("Swarm").AddComponent<Swarm>();
}

}  // namespace

const std::vector<SampleScene>& SampleScenes() {
  // Built on the first call and kept until the program ends, so the pointers FindSampleScene
  // returns stay valid.
  static const std::vector<SampleScene> scenes = {
      {"engine-demo", "trigger volumes, tweens, routines and a parallel job of 20,000 points", BuildEngineDemo},
  };
  return scenes;
}

const SampleScene* FindSampleScene(const std::string& name) {
  for (const SampleScene& s : SampleScenes()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace app
