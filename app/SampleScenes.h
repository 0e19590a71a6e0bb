#pragma once
/// Named sandbox scenes that the app can run (--scene NAME), registered in one place.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct SampleScene {
  std::string name;
  std::string description;
  std::function<void(engine::Engine&)> build;
};

const std::vector<SampleScene>& SampleScenes();
const SampleScene* FindSampleScene(const std::string& name);

}  // namespace app
