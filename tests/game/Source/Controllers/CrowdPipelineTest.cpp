#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "BoundsData.h"
#include "GameFixture.h"
#include "Source/CrowdCharacters.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdFastPipeline.h"
#include "Source/PlayerView.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Renderer.h"
#include "reference/ReferenceCrowdPipeline.h"
#include "support/WorkerCheckingJobSystem.h"

namespace {

using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;
using Source::Structs_and_enums::PointTransformData;

/// A level of 6 x 6 areas of 10 m on multiples of 10 m (two of them overlapping a third), each
/// linked to its four neighbours, with a large starting crowd of every trade.
std::string CrowdLevel(int perTrade) {
  nlohmann::json children = nlohmann::json::array();
  auto id = [](int x, int z) { return "a" + std::to_string(x) + "_" + std::to_string(z); };
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) {
      nlohmann::json links = nlohmann::json::array();
      for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (x + dx >= 0 && x + dx < 6 && z + dz >= 0 && z + dz < 6) links.push_back({{"ref", id(x + dx, z + dz)}});
      }
      children.push_back({{"id", id(x, z)},
                          {"transform", {{"position", {x * 10, 0, z * 10}}}},
                          {"components", {{{"type", "BoundsData"}, {"fields", {{"Connections", links}}}}}}});
    }
  }
  children.push_back(
      {{"id", "overlap"},
       {"transform", {{"position", {15, 0, 15}}}},
       {"components",
        {{{"type", "BoundsData"}, {"fields", {{"Connections", {{{"ref", "a1_1"}}, {{"ref", "a2_2"}}}}}}}}}});
  children.push_back({{"id", "start"}, {"transform", {{"position", {22, 0, 22}}}}});
  nlohmann::json spawn = nlohmann::json::array();
  for (const char* t : {"BUILDER", "COOK", "MEDIC", "FARMER"}) spawn.push_back({{"type", t}, {"count", perTrade}});
  nlohmann::json level = {
      {"name", "Crowd level"},
      {"components",
       {{{"type", "Level"},
         {"fields",
          {{"levelName", "Crowd"},
           {"playerStartPoint", {{"ref", "start"}}},
           {"crowdSpawnDescriptions", spawn},
           {"startBounds", {{{"ref", "a1_1"}}, {{"ref", "a2_2"}}, {{"ref", "overlap"}}, {{"ref", "a4_3"}}}}}}}}},
      {"children", children}};
  return level.dump();
}

/// What a frame left on one character: where it stands, its blend, visibility and material values.
struct CharacterState {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1, 0, 0, 0};
  float texLerp = 0.0f;
  bool visible = false;
  std::array<float, engine::InstanceBatch::kValueCount> values{};
};

bool SameBytes(const CharacterState& a, const CharacterState& b) {
  auto bits = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
  return bits(a.position, b.position) && bits(a.rotation, b.rotation) && bits(a.texLerp, b.texLerp) &&
         a.visible == b.visible && bits(a.values, b.values);
}

struct Frame {
  std::vector<PointTransformData> records;
  std::vector<CharacterState> characters;
};

/// The job system a run asks for.
struct JobSetup {
  engine::JobBackend backend;
  int threads;
};

class CrowdPipelineTest : public test::GameFixture {
 public:
  void TestBody() override {}
  /// `onOneSpot`: every worker is first put on the same spot, as a level that places its whole crowd
  /// on one point does.
  std::vector<Frame> Play(bool reference, JobSetup jobs, bool onOneSpot = false);
  Source::Controllers::CrowdController& Crowd() { return *Game().crowdController; }
  /// Starts the crowd level on the given job system, with the reference steps or the game's own.
  void StartCrowdLevel(int perTrade, bool reference, JobSetup jobs = {engine::JobBackend::Inline, 1}) {
    auto checking =
        std::make_unique<test::WorkerCheckingJobSystem>(engine::CreateJobSystem(jobs.backend, jobs.threads));
    jobSystem = checking.get();
    engine.SetJobSystem(std::move(checking));
    engine.GetRandom().Seed(77);
    auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
    ASSERT_TRUE(scene.Ok());
    engine.Instantiate(*scene.Value());
    Crowd().parallelFrom = parallelFrom;
    auto level = engine.Assets().LoadTemplateFromText("crowd.json", CrowdLevel(perTrade));
    ASSERT_TRUE(level.Ok()) << level.Error().ToString();
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
    // Chosen as the crowd is made, before its first frame.
    if (reference) Crowd().SetPipeline(std::make_unique<reference::ReferenceCrowdPipeline>());
    Step();
  }
  test::WorkerCheckingJobSystem* jobSystem = nullptr;
  /// The crowd's size from which its steps go to the job system: by default every size does.
  size_t parallelFrom = 0;
};

bool SameBytes(const std::vector<PointTransformData>& a, const std::vector<PointTransformData>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const float* x = reinterpret_cast<const float*>(&a[i]);
    const float* y = reinterpret_cast<const float*>(&b[i]);
    for (size_t k = 0; k < sizeof(PointTransformData) / sizeof(float); ++k) {
      if (std::bit_cast<uint32_t>(x[k]) != std::bit_cast<uint32_t>(y[k])) return false;
    }
  }
  return true;
}

/// Plays 120 frames of the crowd level: the leader picks builders, walks through the crowd and
/// stands at a building; the records after every frame.
std::vector<Frame> CrowdPipelineTest::Play(bool reference, JobSetup jobs, bool onOneSpot) {
  CrowdPipelineTest& run = *this;
  run.StartCrowdLevel(120, reference, jobs);
  auto& crowd = run.Crowd();
  auto& script = run.engine.Input().AddSource<engine::ScriptedInputSource>();
  script.Then(engine::Vec2(0, 1), 0.6);
  script.Then(engine::Vec2(1, 0), 0.6);
  script.Then(engine::Vec2(-0.5f, -0.5f), 10.0);
  run.Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
  if (onOneSpot) {
    for (PointTransformData& r : crowd.GetCrowdPoints()) r._currentPosition = engine::Vec3(22, 0, 22);
  }
  std::vector<Frame> frames;
  for (int f = 0; f < 120; ++f) {
    if (f == 60) crowd.SetCurrentBuilding(nullptr, engine::Vec3(25, 0, 28), 99);
    if (f == 60) crowd._currentTargetCount = 6;
    if (f == 90) crowd.SetCurrentBuilding(nullptr, engine::Vec3(0), 0);
    run.Step();
    Frame frame{crowd._crowdPoints, {}};
    for (size_t i = 0; i < crowd._characters.Count(); ++i) {
      const engine::InstanceBatch::Slot& slot = crowd._characters.Slot(i);
      frame.characters.push_back(
          {slot.position, slot.rotation, crowd._characters.View(i).TexLerp(), slot.visible, slot.values});
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

class CrowdPipelineComparisonTest : public ::testing::TestWithParam<JobSetup> {
 protected:
  /// Plays the level with the game's pipeline on the job system asked for and with the reference
  /// steps inline, and compares every record and character after every frame.
  /// `parallelFrom`: the crowd size from which the game's run hands its steps to the job system.
  void Compare(bool onOneSpot, size_t parallelFrom = 0);
};

TEST_P(CrowdPipelineComparisonTest, TheGamesPipelineGivesTheReferenceRecordsAndCharactersEveryFrame) { Compare(false); }

TEST_P(CrowdPipelineComparisonTest, AllOnOneSpotTheGamesPipelineStillGivesTheReferenceRecords) { Compare(true); }

// The level's 480 workers are fewer than the 481 from which the steps go to the workers: they run on
// the calling thread alone, whatever the job system, and give the same records.
TEST_P(CrowdPipelineComparisonTest, ACrowdBelowTheParallelSizeRunsOnTheCallingThreadWithTheSameRecords) {
  Compare(false, 481);
}

void CrowdPipelineComparisonTest::Compare(bool onOneSpot, size_t parallelFrom) {
  const JobSetup jobs = GetParam();
  // One game at a time: each run has its own engine and game controller. The reference runs inline.
  std::vector<Frame> fast;
  {
    auto run = std::make_unique<CrowdPipelineTest>();
    run->parallelFrom = parallelFrom;
    fast = run->Play(false, jobs, onOneSpot);
    ASSERT_NE(run->jobSystem, nullptr);
    EXPECT_STREQ(run->Crowd().Pipeline().Name(), "fast");
    EXPECT_STREQ(run->jobSystem->Name(), engine::JobBackendName(jobs.backend));
    ASSERT_EQ(run->jobSystem->ThreadCount(), jobs.threads);
    EXPECT_EQ(run->jobSystem->Violation(), "");
    // A run that asked for worker threads must have had its steps run on them, unless its crowd is
    // too small for them.
    const bool parallel = fast.front().records.size() >= parallelFrom;
    if (jobs.threads > 1 && parallel) {
      EXPECT_GT(run->jobSystem->ThreadsSeen(), 1u) << "the worker threads never ran a step";
    }
    if (!parallel) {
      EXPECT_EQ(run->jobSystem->ThreadsSeen(), 0u) << "the job system ran a step of a small crowd";
    }
  }
  auto referenceRun = std::make_unique<CrowdPipelineTest>();
  auto reference = referenceRun->Play(true, {engine::JobBackend::Inline, 1}, onOneSpot);
  EXPECT_STREQ(referenceRun->Crowd().Pipeline().Name(), "reference");
  referenceRun.reset();
  ASSERT_EQ(fast.size(), reference.size());
  for (size_t f = 0; f < fast.size(); ++f) {
    ASSERT_TRUE(SameBytes(fast[f].records, reference[f].records)) << "frame " << f;
    ASSERT_EQ(fast[f].characters.size(), reference[f].characters.size()) << "frame " << f;
    for (size_t c = 0; c < fast[f].characters.size(); ++c) {
      ASSERT_TRUE(SameBytes(fast[f].characters[c], reference[f].characters[c])) << "frame " << f << " character " << c;
    }
  }
  // The run went through the interesting states, and the characters received their parameters.
  const auto& sent = fast.back().characters.front().values;
  EXPECT_EQ(sent[0], 0.75f) << "_Color1's red";
  EXPECT_EQ(sent[27], 1.25f) << "_Length";
  std::set<EFollowState> seen;
  for (auto& frame : fast) {
    for (auto& r : frame.records) seen.insert(r.FollowState);
  }
  EXPECT_TRUE(seen.count(EFollowState::FollowPlayer));
  EXPECT_TRUE(seen.count(EFollowState::FollowBuilding));
  EXPECT_TRUE(seen.count(EFollowState::FreeRide));
}

// Debian's oneTBB is not built for ThreadSanitizer (false reports inside its headers), so that build
// compares on the std::thread pool and inline.
#if defined(__SANITIZE_THREAD__)
#define CROWD_JOB_SETUPS \
  JobSetup{engine::JobBackend::Inline, 1}, JobSetup { engine::JobBackend::Threads, 4 }
#else
#define CROWD_JOB_SETUPS                                                                        \
  JobSetup{engine::JobBackend::Inline, 1}, JobSetup{engine::JobBackend::Threads, 4}, JobSetup { \
    engine::JobBackend::Tbb, 4                                                                  \
  }
#endif

INSTANTIATE_TEST_SUITE_P(JobSystems, CrowdPipelineComparisonTest, ::testing::Values(CROWD_JOB_SETUPS),
                         [](const auto& info) {
                           return std::string(engine::JobBackendName(info.param.backend)) + "_" +
                                  std::to_string(info.param.threads);
                         });

/// One frame of `pipeline` over `records` with no walkable areas registered and no characters, on
/// four worker threads; the leader stands at the origin leading builders.
std::vector<PointTransformData> OneFrameWithoutAreas(Source::Controllers::CrowdPipeline& pipeline,
                                                     std::vector<PointTransformData> records) {
  auto jobs = engine::CreateJobSystem(engine::JobBackend::Threads, 4);
  engine::Random random;
  random.Seed(3);
  const std::vector<BoundsData*> noAreas;
  Source::CrowdCharacters noCharacters;
  Source::Controllers::CrowdFrame frame{records, noCharacters, *jobs, noAreas, random, {}, {}, {}, {}};
  frame.collision.Radius = 0.3f;
  frame.collision.Speed = 4.0f;
  frame.collision.DeltaTime = 1.0f / 60.0f;
  frame.steering.Radius = 0.3f;
  frame.steering.PlayerRadius = 1.0f;
  frame.steering.MaxFollowDistance = 8.0f;
  frame.steering.Speed = 4.0f;
  frame.steering.DeltaTime = 1.0f / 60.0f;
  frame.steering.PlayerColor = EWorkerTypes::BUILDER;
  frame.rotation.Speed = 4.0f;
  frame.rotation.DeltaTime = 1.0f / 60.0f;
  pipeline.SnapshotAndFindPath(frame);
  pipeline.CollideAndSteer(frame);
  pipeline.RotateAndShow(frame);
  return records;
}

// A frame with no walkable areas registered (between levels, or a level without any) finds no paths,
// yet rotation and speed must still compare each record with where it stood before the frame: the
// walkers below face and animate along their moves, as the reference steps have them.
TEST(CrowdPipelineWithoutAreasTest, RotationComparesWithTheRecordsBeforeTheMoves) {
  const Box area{engine::Vec3(0.0f), engine::Vec3(20.0f, 1.0f, 20.0f)};
  std::vector<PointTransformData> records;
  for (int i = 0; i < 12; ++i) {
    PointTransformData r;
    r._currentPosition = engine::Vec3(static_cast<float>(i % 4) * 2.0f + 3.0f, 0.0f, static_cast<float>(i / 4) * 2.0f);
    r.Type = EWorkerTypes::COOK;
    r.FollowState = EFollowState::FreeRide;
    r.FreeRideSpeed = 1.0f;
    r.SetCurrentBounds(area);
    r.TargetBounds = Box{engine::Vec3(-15.0f, 0.0f, 0.0f), engine::Vec3(5.0f, 1.0f, 20.0f)};
    records.push_back(r);
  }
  Source::Controllers::CrowdFastPipeline fast;
  reference::ReferenceCrowdPipeline reference;
  const std::vector<PointTransformData> ours = OneFrameWithoutAreas(fast, records);
  const std::vector<PointTransformData> theirs = OneFrameWithoutAreas(reference, records);
  for (size_t i = 0; i < records.size(); ++i) {
    // Walking toward the target area on -x at full speed, facing along the step.
    const engine::Vec3 step = ours[i].CurrentPosition() - records[i].CurrentPosition();
    EXPECT_LT(step.x, 0.0f) << "record " << i;
    EXPECT_NEAR(ours[i].Speed, 1.0f, 1e-4f) << "record " << i;
    const engine::Quat facing(ours[i].Rotation.w, ours[i].Rotation.x, ours[i].Rotation.y, ours[i].Rotation.z);
    const engine::Vec3 forward = facing * engine::Vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(glm::dot(forward, glm::normalize(step)), 0.9999f) << "record " << i;
  }
  EXPECT_TRUE(SameBytes(ours, theirs));
}

// Steering lets builders follow while at most 20 follow, counted after separation. Here 21 follow
// when the frame starts, but two of them stand on the very same spot so far out that the 1 cm nudge
// between them is lost to rounding: their push divides by a zero distance and takes them out of play.
// That leaves 19, so the followers stay and the free builder nearby joins them; counted before
// separation, 21 would have sent every one of them back to walking free.
TEST(CrowdPipelineRecountTest, FollowersTakenOutOfPlayBySeparationAreNotCountedBySteering) {
  const engine::Vec3 leader(13.5f, 0.0f, 7.25f);
  const Box around{leader, engine::Vec3(10.0f, 1.0f, 10.0f)};
  const engine::Vec3 farOut(4.0e5f, 0.0f, 4.0e5f);  // a float step here is 3 cm
  auto builder = [](engine::Vec3 at, EFollowState state, const Box& area) {
    PointTransformData r;
    r._currentPosition = at;
    r.Type = EWorkerTypes::BUILDER;
    r.FollowState = state;
    r.FreeRideSpeed = 1.0f;
    r.SetCurrentBounds(area);
    r.TargetBounds = area;
    return r;
  };
  std::vector<PointTransformData> records;
  for (int i = 0; i < 19; ++i) {  // a ring of 3 m about the leader, a metre apart
    const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / 19.0f;
    records.push_back(
        builder(leader + 3.0f * engine::Vec3(std::cos(a), 0.0f, std::sin(a)), EFollowState::FollowPlayer, around));
  }
  const Box farArea{farOut, engine::Vec3(5.0f, 1.0f, 5.0f)};
  records.push_back(builder(farOut, EFollowState::FollowPlayer, farArea));
  records.push_back(builder(farOut, EFollowState::FollowPlayer, farArea));
  records.push_back(builder(leader + engine::Vec3(-5.0f, 0.0f, 0.5f), EFollowState::FreeRide, around));

  auto oneFrame = [&](Source::Controllers::CrowdPipeline& pipeline) {
    std::vector<PointTransformData> crowd = records;
    auto jobs = engine::CreateJobSystem(engine::JobBackend::Threads, 3);
    engine::Random random;
    random.Seed(11);
    const std::vector<BoundsData*> noAreas;
    Source::CrowdCharacters noCharacters;
    Source::Controllers::CrowdFrame frame{crowd, noCharacters, *jobs, noAreas, random, {}, {}, {}, {}};
    frame.collision.Radius = frame.steering.Radius = 0.3f;
    frame.collision.Speed = frame.steering.Speed = frame.rotation.Speed = 4.0f;
    frame.collision.DeltaTime = frame.steering.DeltaTime = frame.rotation.DeltaTime = 1.0f / 60.0f;
    frame.steering.PlayerRadius = 1.0f;
    frame.steering.MaxFollowDistance = 8.0f;
    frame.steering.PlayerColor = EWorkerTypes::BUILDER;
    frame.steering.PlayerPosition = leader;
    frame.steering.PlayerBounds = frame.steering.PlayerLastBounds = around;
    pipeline.SnapshotAndFindPath(frame);
    pipeline.CollideAndSteer(frame);
    pipeline.RotateAndShow(frame);
    return crowd;
  };
  Source::Controllers::CrowdFastPipeline fast;
  const std::vector<PointTransformData> after = oneFrame(fast);
  for (size_t i : {size_t{19}, size_t{20}}) {
    EXPECT_EQ(after[i].FollowState, EFollowState::Disabled) << "record " << i;
    EXPECT_EQ(after[i].CurrentPosition(), engine::Vec3(100.0f, 0.0f, 100.0f)) << "record " << i << " is parked";
  }
  int following = 0;
  for (size_t i = 0; i < 19; ++i) following += after[i].FollowState == EFollowState::FollowPlayer;
  EXPECT_EQ(following, 19) << "the ring keeps following";
  EXPECT_EQ(after[21].FollowState, EFollowState::FollowPlayer) << "the free builder joins: 19 followed";
  reference::ReferenceCrowdPipeline reference;
  EXPECT_TRUE(SameBytes(after, oneFrame(reference)));
}

TEST_F(CrowdPipelineTest, SetupPlacesTheStartingCrowdInItsAreasInDescriptionOrder) {
  StartCrowdLevel(3, false);
  auto& points = Crowd()._crowdPoints;
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(Crowd().crowdLimit, 12);
  EXPECT_EQ(Crowd()._workerTypesList, (std::vector<EWorkerTypes>{EWorkerTypes::BUILDER, EWorkerTypes::COOK,
                                                                 EWorkerTypes::MEDIC, EWorkerTypes::FARMER}));
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].Type, static_cast<EWorkerTypes>(1 + i / 3));
    EXPECT_EQ(Crowd()._characters.Slot(i).position.y, 0.0f);
    bool inArea = false;
    for (BoundsData* b : BoundsData::AllBounds(engine)) {
      inArea = inArea || b->GetBounds() == points[i].CurrentBounds();
    }
    EXPECT_TRUE(inArea) << i;
    EXPECT_GE(points[i].FreeRideSpeed, 1.0f);
    EXPECT_LE(points[i].FreeRideSpeed, 2.0f);
  }
}

TEST_F(CrowdPipelineTest, TopUpDrawsHiddenWorkersAndSkipsBuildersOnceThereAreTwelve) {
  StartCrowdLevel(3, false);  // 3 builders: any trade may be drawn
  Crowd().crowdLimit = 40;
  Step(1, 0.02f);
  ASSERT_EQ(Crowd()._crowdPoints.size(), 40u);
  for (size_t i = 12; i < 40; ++i) EXPECT_EQ(Crowd()._crowdPoints[i].FollowState, EFollowState::Disabled);
  Step();
  for (size_t i = 12; i < 40; ++i) {
    EXPECT_FALSE(Crowd()._characters.Slot(i).visible);
  }
  int builders = 0;
  for (auto& r : Crowd()._crowdPoints) builders += r.Type == EWorkerTypes::BUILDER;
  // With 12 builders or more, a top-up worker is never a builder.
  while (builders < 12) {
    Crowd().ForceSpawnMoreCharacters(EWorkerTypes::BUILDER, 1);
    ++builders;
  }
  size_t before = Crowd()._crowdPoints.size();
  Crowd().SpawnMoreCharacters(50);
  for (size_t i = before; i < Crowd()._crowdPoints.size(); ++i)
    EXPECT_NE(Crowd()._crowdPoints[i].Type, EWorkerTypes::BUILDER);
}

}  // namespace
