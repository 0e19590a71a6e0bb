#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "support/SceneFixture.h"

namespace {

/// A registry as a game keeps one: what registered, in order.
struct Registry {
  std::vector<int> entries;
};
struct OtherRegistry {
  std::vector<int> entries;
};

/// Leaves the registry when destroyed, and reports what it still found there.
class Member final : public engine::Component {
 public:
  void Awake() override { GetEngine().GameService<Registry>().entries.push_back(static_cast<int>(InstanceId())); }
  void OnDestroy() override {
    auto& entries = GetEngine().GameService<Registry>().entries;
    std::erase(entries, static_cast<int>(InstanceId()));
    if (left) left->push_back(static_cast<int>(entries.size()));
  }
  std::shared_ptr<std::vector<int>> left;
};

TEST(GameServiceTest, EachTypeIsOneObjectPerEngineAndEnginesShareNothing) {
  engine::Engine first(test::TestEngineOptions());
  engine::Engine second(test::TestEngineOptions());
  first.GameService<Registry>().entries.push_back(1);
  EXPECT_EQ(&first.GameService<Registry>(), &first.GameService<Registry>()) << "made once, then found";
  EXPECT_EQ(first.GameService<Registry>().entries, std::vector<int>{1});
  EXPECT_TRUE(first.GameService<OtherRegistry>().entries.empty()) << "another type is another object";
  EXPECT_TRUE(second.GameService<Registry>().entries.empty()) << "another engine has its own";
}

TEST(GameServiceTest, ComponentsReachTheirRegistryWhileTheEngineDestroysTheScene) {
  auto left = std::make_shared<std::vector<int>>();
  {
    engine::Engine e(test::TestEngineOptions());
    for (int i = 0; i < 3; ++i) e.GetScene().CreateObject().AddComponent<Member>().left = left;
    e.Step(test::kFrame);
    ASSERT_EQ(e.GameService<Registry>().entries.size(), 3u);
  }
  // Each one left in turn while the engine went: the registry was still there for all three.
  EXPECT_EQ(*left, (std::vector<int>{2, 1, 0}));
}

}  // namespace
