#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

#include "Source/Jobs/CrowdJobMath.h"
#include "Source/Jobs/CrowdPointsCollisionJob.h"
#include "Source/Jobs/CrowdPointsMoveJob.h"
#include "Source/Jobs/PointRotationAndSpeedJob.h"
#include "engine/jobs/JobSystem.h"
#include "reference/ReferenceSteering.h"

namespace {

using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Jobs::CrowdPointsCollisionJob;
using Source::Jobs::CrowdPointsMoveJob;
using Source::Jobs::PointRotationAndSpeedJob;
using Source::Structs_and_enums::EFollowState;
using Source::Structs_and_enums::PointTransformData;

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(const Vec3& a, const Vec3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(const Box& a, const Box& b) { return SameBits(a.center, b.center) && SameBits(a.extents, b.extents); }

/// Every field, bit for bit (NaN included).
bool SameRecord(const PointTransformData& a, const PointTransformData& b) {
  return SameBits(a._currentPosition, b._currentPosition) &&
         SameBits(a.TargetBuildingPosition, b.TargetBuildingPosition) &&
         SameBits(a.TargetTeleportPosition, b.TargetTeleportPosition) && a.TargetBuildingId == b.TargetBuildingId &&
         a.SpawnBuildingId == b.SpawnBuildingId && SameBits(a.Rotation.x, b.Rotation.x) &&
         SameBits(a.Rotation.y, b.Rotation.y) && SameBits(a.Rotation.z, b.Rotation.z) &&
         SameBits(a.Rotation.w, b.Rotation.w) && SameBits(a.Speed, b.Speed) && a.Type == b.Type &&
         a.FollowState == b.FollowState && a.NeedToPlayPickupFX == b.NeedToPlayPickupFX &&
         a.NeedToPlaySpawnFX == b.NeedToPlaySpawnFX && SameBits(a._currentBounds, b._currentBounds) &&
         SameBits(a.TargetBounds, b.TargetBounds) && SameBits(a.FreeRideSpeed, b.FreeRideSpeed);
}

/// A crowd that exercises every branch: all states and trades, a grid of overlapping areas,
/// workers piled on one spot, workers near the leader and the building, and a few NaN positions.
std::vector<PointTransformData> RandomCrowd(int count, uint32_t seed, float radius) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Box> areas;
  for (int x = 0; x < 6; ++x) {
    for (int z = 0; z < 6; ++z) areas.push_back(Box::FromCenterSize(Vec3(x * 9.0f, 0, z * 9.0f), Vec3(10, 0, 10)));
  }
  std::vector<PointTransformData> crowd(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    PointTransformData& r = crowd[static_cast<size_t>(i)];
    r.FollowState = static_cast<EFollowState>(gen() % 8);
    r.Type = static_cast<EWorkerTypes>(1 + gen() % 4);
    r._currentBounds = areas[gen() % areas.size()];
    r.TargetBounds = gen() % 3 == 0 ? r._currentBounds : areas[gen() % areas.size()];
    Vec3 c = r._currentBounds.center;
    switch (gen() % 6) {
      case 0: r._currentPosition = Vec3(20, 0, 20); break;                       // a pile on one spot
      case 1: r._currentPosition = Vec3(20 + unit(gen) * radius, 0, 20); break;  // just beside it
      case 2: r._currentPosition = r.TargetBounds.center; break;                 // at the target's centre
      case 3: r._currentPosition = c + Vec3(unit(gen) * 14 - 7, unit(gen), unit(gen) * 14 - 7); break;  // maybe outside
      default: r._currentPosition = Vec3(unit(gen) * 50, 0, unit(gen) * 50); break;
    }
    if (gen() % 200 == 0)
      r._currentPosition.x = std::numeric_limits<float>::quiet_NaN();  // raw, as a bad write would leave it
    r.TargetBuildingPosition = Vec3(24, 0, 24);
    r.TargetBuildingId = gen() % 2 ? 7 : 0;
    r.TargetTeleportPosition = Vec3(unit(gen) * 50, 0, unit(gen) * 50);
    r.FreeRideSpeed = 1.0f + unit(gen);
  }
  return crowd;
}

/// The job systems the fast steps are compared on: one thread, a std::thread pool and oneTBB with
/// four workers each (Debian's oneTBB is not built for ThreadSanitizer, so that build leaves it out).
std::vector<std::unique_ptr<engine::JobSystem>> JobSystemsToCompareOn() {
  std::vector<std::unique_ptr<engine::JobSystem>> systems;
  systems.push_back(engine::CreateJobSystem(engine::JobBackend::Inline, 1));
  systems.push_back(engine::CreateJobSystem(engine::JobBackend::Threads, 4));
#if !defined(__SANITIZE_THREAD__)
  systems.push_back(engine::CreateJobSystem(engine::JobBackend::Tbb, 4));
#endif
  return systems;
}

TEST(CrowdJobsTest, SteeringWithCountsTakenOnceMatchesTheReferenceBitForBit) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    auto crowd = RandomCrowd(3000, seed, 0.3f);
    std::vector<PointTransformData> literal(crowd.size()), fast(crowd.size());
    CrowdPointsMoveJob job;
    job.Radius = 0.3f;
    job.PlayerRadius = 1.0f;
    job.MaxFollowDistance = 6.0f;
    job.Speed = 4.0f;
    job.DeltaTime = 1.0f / 60.0f;
    job.PlayerPosition = Vec3(20, 0, 20);
    job.TargetBuildingPosition = Vec3(24, 0, 24);
    job.TargetBuildingid = 7;
    job.TargetCount = static_cast<int>(seed) * 400;
    job.PlayerColor = EWorkerTypes::BUILDER;
    job.PlayerBounds = Box::FromCenterSize(Vec3(18, 0, 18), Vec3(10, 0, 10));
    job.PlayerLastBounds = Box::FromCenterSize(Vec3(27, 0, 18), Vec3(10, 0, 10));
    job.PointTransformDatas = crowd;
    job.ResultPointTransformDatas = literal;
    for (int i = 0; i < static_cast<int>(crowd.size()); ++i) reference::SteerWithOwnCounts(job, i);
    const auto [followers, walkers] = CrowdPointsMoveJob::CountStates(crowd);
    for (auto& jobs : JobSystemsToCompareOn()) {
      std::fill(fast.begin(), fast.end(), PointTransformData{});
      job.ResultPointTransformDatas = fast;
      jobs->ParallelFor(static_cast<int>(crowd.size()), 8, [&](int i, int) { job.Execute(i, followers, walkers); });
      for (size_t i = 0; i < crowd.size(); ++i) {
        ASSERT_TRUE(SameRecord(literal[i], fast[i])) << jobs->Name() << " seed " << seed << " record " << i;
      }
    }
  }
}

TEST(CrowdJobsTest, SeparationThroughTheGridMatchesTheFullScanBitForBit) {
  // A radius of 0 builds a grid of no cell size (which must stay defined) and falls back to the scan.
  for (float radius : {0.3f, 0.8f, 2.5f, 0.0f}) {
    for (uint32_t seed : {11u, 12u}) {
      auto crowd = RandomCrowd(4000, seed, radius);
      std::vector<PointTransformData> literal(crowd.size()), fast(crowd.size());
      CrowdPointsCollisionJob job;
      job.Radius = radius;
      job.PointTransformDatas = crowd;
      job.ResultPointTransformDatas = literal;
      for (int i = 0; i < static_cast<int>(crowd.size()); ++i) job.ExecuteFullScan(i);
      for (auto& jobs : JobSystemsToCompareOn()) {
        Source::Jobs::NeighbourGrid grid;
        grid.Build(crowd, job.CellSize(), jobs.get());  // built in slices on several threads
        std::fill(fast.begin(), fast.end(), PointTransformData{});
        job.ResultPointTransformDatas = fast;
        std::vector<Source::Jobs::NeighbourGrid::Candidates> scratch(static_cast<size_t>(jobs->ThreadCount()));
        std::vector<std::vector<uint32_t>> cursors(scratch.size());
        jobs->ParallelFor(static_cast<int>(crowd.size()), 8, [&](int i, int worker) {
          job.Execute(i, grid, scratch[static_cast<size_t>(worker)], cursors[static_cast<size_t>(worker)]);
        });
        for (size_t i = 0; i < crowd.size(); ++i) {
          ASSERT_TRUE(SameRecord(literal[i], fast[i]))
              << jobs->Name() << " radius " << radius << " seed " << seed << " record " << i;
        }
      }
    }
  }
}

/// Free walkers in one large area: `pile` of them on each spot of `spots`, then `walkers` scattered
/// over a 6 x 6 m square around the first spot.
std::vector<PointTransformData> Piles(const std::vector<Vec3>& spots, int pile, int walkers, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<PointTransformData> crowd;
  auto add = [&](Vec3 at) {
    PointTransformData r;
    r._currentBounds = r.TargetBounds = Box::FromCenterSize(Vec3(20, 0, 20), Vec3(40, 2, 40));
    r.FollowState = EFollowState::FreeRide;
    r._currentPosition = at;
    crowd.push_back(r);
  };
  // Interleaved, as a level's spawn order leaves them: the piles' members are not consecutive.
  for (int k = 0; k < pile; ++k) {
    for (const Vec3& spot : spots) add(spot);
  }
  for (int k = 0; k < walkers; ++k) add(spots[0] + Vec3(unit(gen) * 6 - 3, 0, unit(gen) * 6 - 3));
  const auto firstWalker = crowd.end() - walkers;
  std::shuffle(firstWalker, crowd.end(), gen);
  return crowd;
}

/// Separation through the grid on one thread: the results and, per worker, the neighbours measured.
std::pair<std::vector<PointTransformData>, std::vector<int>> SeparateThroughGrid(
    const std::vector<PointTransformData>& crowd, float radius) {
  std::vector<PointTransformData> out(crowd.size());
  std::vector<int> measured(crowd.size());
  CrowdPointsCollisionJob job;
  job.Radius = radius;
  job.PointTransformDatas = crowd;
  job.ResultPointTransformDatas = out;
  Source::Jobs::NeighbourGrid grid;
  grid.Build(crowd, job.CellSize());
  Source::Jobs::NeighbourGrid::Candidates scratch;
  std::vector<uint32_t> cursors;
  for (int i = 0; i < static_cast<int>(crowd.size()); ++i) {
    measured[static_cast<size_t>(i)] = job.Execute(i, grid, scratch, cursors);
  }
  return {out, measured};
}

TEST(CrowdJobsTest, WorkersPiledOnSpotsGiveTheFullScansResultAndAPileIsMeasuredOnce) {
  const float R = 0.3f;  // cells of 2 R = 0.6 m, a cell border at 19.2 m
  struct Case {
    const char* label;
    std::vector<Vec3> spots;
    int pile, walkers;
    std::optional<int> mostMeasured;  // by any one worker, where a bound holds
  };
  const Case cases[] = {
      {"every worker on one spot", {Vec3(20, 0, 20)}, 3000, 0, 8},
      {"piles in four cells around a corner, beyond a push of each other",
       {Vec3(18.5f, 0, 18.5f), Vec3(19.9f, 0, 18.5f), Vec3(18.5f, 0, 19.9f), Vec3(19.9f, 0, 19.9f)},
       600,
       0,
       16},
      {"a pile among walkers: the walkers measured, not the pile", {Vec3(20, 0, 20)}, 2000, 1000, 1000},
      {"fifteen on a spot: no pile, every one measured", {Vec3(20, 0, 20)}, 15, 0, 15},
      // Two spots closer than a push toss a worker back and forth, a push from each member in turn,
      // as the full scan does: no bound, only the same result.
      {"two piles within a push of each other", {Vec3(20, 0, 20), Vec3(20.25f, 0, 20)}, 1500, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    auto crowd = Piles(c.spots, c.pile, c.walkers, 5);
    std::vector<PointTransformData> literal(crowd.size());
    CrowdPointsCollisionJob job;
    job.Radius = R;
    job.PointTransformDatas = crowd;
    job.ResultPointTransformDatas = literal;
    for (int i = 0; i < static_cast<int>(crowd.size()); ++i) job.ExecuteFullScan(i);
    auto [fast, measured] = SeparateThroughGrid(crowd, R);
    for (size_t i = 0; i < crowd.size(); ++i) {
      ASSERT_TRUE(SameRecord(literal[i], fast[i])) << c.label << ", record " << i;
    }
    if (c.mostMeasured) {
      EXPECT_LE(*std::max_element(measured.begin(), measured.end()), *c.mostMeasured) << c.label;
    }
  }
}

TEST(CrowdJobsTest, ThirtyThousandWorkersOnOneSpotStayLinear) {
  // Every worker of a level on one spot: with a full scan each one measures all 29,999 others.
  auto crowd = Piles({Vec3(20, 0, 20)}, 30000, 0, 6);
  auto [fast, measured] = SeparateThroughGrid(crowd, 0.3f);
  EXPECT_LE(*std::max_element(measured.begin(), measured.end()), 8);
  // A sample of workers against the full scan (each of those is linear by itself).
  std::vector<PointTransformData> literal(crowd.size());
  CrowdPointsCollisionJob job;
  job.Radius = 0.3f;
  job.PointTransformDatas = crowd;
  job.ResultPointTransformDatas = literal;
  for (size_t i = 0; i < crowd.size(); i += 997) {
    job.ExecuteFullScan(static_cast<int>(i));
    ASSERT_TRUE(SameRecord(literal[i], fast[i])) << "record " << i;
    EXPECT_NEAR(glm::length(fast[i].CurrentPosition() - Vec3(20, 0, 20)), 0.6f, 1e-4f) << "pushed two radii off";
  }
}

TEST(NeighbourGridTest, SixteenOnOneSpotMakeAPileThatAQueryReturnsApartFromTheRecords) {
  struct Case {
    const char* label;
    int onSpot;
    size_t piles;
  };
  for (const Case& c : {Case{"fifteen: listed one by one", 15, 0}, Case{"sixteen: a pile", 16, 1},
                        Case{"a thousand: a pile", 1000, 1}}) {
    auto crowd = Piles({Vec3(20, 0, 20)}, c.onSpot, 0, 1);
    PointTransformData beside = crowd[0];
    beside._currentPosition = Vec3(20.5f, 0, 20);  // the same cell, another spot
    crowd.insert(crowd.begin() + 3, beside);
    Source::Jobs::NeighbourGrid grid;
    grid.Build(crowd, 1.2f);
    Source::Jobs::NeighbourGrid::Candidates found;
    grid.Gather(Vec3(20.1f, 0, 20), 1.2f, found);
    ASSERT_EQ(grid.PileCount(), c.piles) << c.label;
    ASSERT_EQ(found.piles.size(), c.piles) << c.label;
    std::vector<int> all = found.records;
    for (int pile : found.piles) {
      std::span<const int> members = grid.PileMembers(pile);
      EXPECT_TRUE(std::is_sorted(members.begin(), members.end())) << c.label;
      for (int m : members) EXPECT_EQ(crowd[static_cast<size_t>(m)].CurrentPosition(), Vec3(20, 0, 20)) << c.label;
      all.insert(all.end(), members.begin(), members.end());
    }
    EXPECT_TRUE(std::is_sorted(found.records.begin(), found.records.end())) << c.label;
    std::sort(all.begin(), all.end());
    std::vector<int> every(crowd.size());
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(all, every) << c.label << ": every record once, in a pile or listed";
    // Nothing of the pile is within reach of a point two cells away.
    grid.Gather(Vec3(23, 0, 20), 1.2f, found);
    EXPECT_TRUE(found.piles.empty() && found.records.empty()) << c.label;
  }
}

TEST(NeighbourGridTest, AQueryFindsEveryRecordWithinItsReachOnceInOrder) {
  // Sparse crowds hash their cells, dense ones index them: both, with piles, against a brute force.
  struct Case {
    const char* label;
    float spread;  // the crowd's square, metres a side
  };
  for (const Case& c : {Case{"dense cells", 30.0f}, Case{"hashed cells", 3000.0f}}) {
    auto crowd = RandomCrowd(3000, 21, 0.3f);
    std::mt19937 gen(4);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (size_t i = 0; i < crowd.size(); ++i) {
      if (i % 5 != 0) crowd[i]._currentPosition = Vec3(unit(gen) * c.spread, 0, unit(gen) * c.spread);
    }
    for (const float cell : {0.6f, 1.7f}) {
      Source::Jobs::NeighbourGrid grid;
      grid.Build(crowd, cell);
      Source::Jobs::NeighbourGrid::Candidates found;
      for (int q = 0; q < 200; ++q) {
        const PointTransformData& near = crowd[gen() % crowd.size()];
        const Vec3 offset(unit(gen) - 0.5f, 0, unit(gen) - 0.5f);
        const Vec3 p = Source::Jobs::Finite(near.CurrentPosition()) ? near.CurrentPosition() + offset : Vec3(10, 0, 10);
        const float reach = cell * (0.5f + unit(gen));
        // Every other query also leaves out what lies beyond a disc inside the square.
        const bool filtered = q % 2 == 1;
        const float within = filtered ? reach * 0.8f : std::numeric_limits<float>::infinity();
        grid.Gather(p, reach, found, within);
        std::vector<int> all = found.records;
        ASSERT_TRUE(std::adjacent_find(all.begin(), all.end(), std::greater_equal<int>()) == all.end())
            << c.label << ": ascending, each once";
        for (int pile : found.piles) {
          std::span<const int> members = grid.PileMembers(pile);
          all.insert(all.end(), members.begin(), members.end());
        }
        std::sort(all.begin(), all.end());
        for (size_t i = 0; i < crowd.size(); ++i) {
          const PointTransformData& r = crowd[i];
          if (r.FollowState == EFollowState::Disabled || r.FollowState == EFollowState::Spawn) continue;
          const Vec3 d = r.CurrentPosition() - p;
          const bool finite = Source::Jobs::Finite(r.CurrentPosition());
          const bool inSquare = std::abs(d.x) <= reach && std::abs(d.z) <= reach;
          const float distance = glm::length(d);
          const bool listed = std::binary_search(all.begin(), all.end(), static_cast<int>(i));
          if (!finite || (inSquare && distance <= within)) {
            ASSERT_TRUE(listed) << c.label << ", cell " << cell << ": record " << i << " within reach " << reach
                                << (filtered ? " and the disc" : "");
          }
          // Piles are found by their cells alone; single records by the disc too.
          const bool single = std::binary_search(found.records.begin(), found.records.end(), static_cast<int>(i));
          if (filtered && finite && single) {
            ASSERT_LE(distance, within * 1.001f)
                << c.label << ", cell " << cell << ": record " << i << " beyond the disc";
          }
        }
      }
    }
  }
}

TEST(NeighbourGridTest, ACrowdGroupedInSlicesOnWorkerThreadsGivesTheOneThreadGrid) {
  // Past the size where the cells are grouped on the worker threads, with a pile taken out and
  // grouped again, positions that are not numbers and every follow state.
  const size_t count = Source::Jobs::NeighbourGrid::kRecordsForSlices + 7000;
  auto crowd = RandomCrowd(static_cast<int>(count), 31, 0.3f);
  const float cell = 1.2f;
  Source::Jobs::NeighbourGrid oneThread;
  oneThread.Build(crowd, cell);
  ASSERT_GE(oneThread.PileCount(), 1u);
  std::mt19937 gen(8);
  std::uniform_real_distribution<float> unit(-2.0f, 52.0f);
  std::vector<Vec3> queries;
  for (int q = 0; q < 3000; ++q) queries.push_back(Vec3(unit(gen), 0, unit(gen)));
  for (auto& jobs : JobSystemsToCompareOn()) {
    Source::Jobs::NeighbourGrid sliced;
    sliced.Build(crowd, cell, jobs.get());
    ASSERT_EQ(sliced.PileCount(), oneThread.PileCount()) << jobs->Name();
    Source::Jobs::NeighbourGrid::Candidates a, b;
    for (const Vec3& p : queries) {
      oneThread.Gather(p, cell, a);
      sliced.Gather(p, cell, b);
      ASSERT_EQ(a.records, b.records) << jobs->Name() << " at " << p.x << ", " << p.z;
      ASSERT_EQ(a.piles.size(), b.piles.size()) << jobs->Name();
      for (size_t k = 0; k < a.piles.size(); ++k) {
        std::span<const int> x = oneThread.PileMembers(a.piles[k]), y = sliced.PileMembers(b.piles[k]);
        ASSERT_TRUE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << jobs->Name();
      }
    }
  }
}

TEST(CrowdJobsTest, SeparationPushesToTwoRadiiAndNudgesCoincidentWorkersByTheirIndex) {
  const float R = 0.5f;
  auto pair = [&](Vec3 a, Vec3 b) {
    std::vector<PointTransformData> crowd(2);
    for (auto& r : crowd) {
      r._currentBounds = Box::FromCenterSize(Vec3(0), Vec3(100, 10, 100));
      r.FollowState = EFollowState::FreeRide;
    }
    crowd[0]._currentPosition = a;
    crowd[1]._currentPosition = b;
    std::vector<PointTransformData> out(2);
    CrowdPointsCollisionJob job;
    job.Radius = R;
    job.PointTransformDatas = crowd;
    job.ResultPointTransformDatas = out;
    job.ExecuteFullScan(0);
    job.ExecuteFullScan(1);
    return std::make_pair(out, crowd);
  };
  {  // 0.5 R apart: each ends 2 R from the other's old position, on the line through both.
    auto [out, in] = pair(Vec3(0), Vec3(0.25f, 0, 0));
    EXPECT_NEAR(glm::length(out[0].CurrentPosition() - in[1].CurrentPosition()), 2 * R, 1e-5f);
    EXPECT_NEAR(glm::length(out[1].CurrentPosition() - in[0].CurrentPosition()), 2 * R, 1e-5f);
    EXPECT_NEAR(out[0].CurrentPosition().z, 0.0f, 1e-6f);
  }
  {  // The same spot: nudged 0.01 m by the index's own direction, then pushed to 2 R.
    auto [out, in] = pair(Vec3(1, 0, 1), Vec3(1, 0, 1));
    for (int i = 0; i < 2; ++i) {
      Vec3 nudge = Source::Jobs::JitterOffset(Source::Jobs::Rho(i), 0.01f);
      Vec3 dir = glm::normalize(out[static_cast<size_t>(i)].CurrentPosition() - Vec3(1, 0, 1));
      EXPECT_NEAR(glm::length(out[static_cast<size_t>(i)].CurrentPosition() - Vec3(1, 0, 1)), 2 * R, 1e-5f);
      EXPECT_NEAR(glm::dot(dir, glm::normalize(nudge)), 1.0f, 1e-4f);
    }
  }
  {  // 2.5 R apart: untouched.
    auto [out, in] = pair(Vec3(0), Vec3(1.25f, 0, 0));
    EXPECT_EQ(out[0].CurrentPosition(), in[0].CurrentPosition());
  }
}

TEST(CrowdJobsTest, TheFollowLimitCountsTheSnapshotInclusively) {
  for (int followers : {20, 21}) {
    std::vector<PointTransformData> crowd(static_cast<size_t>(followers) + 1);
    for (auto& r : crowd) {
      r.FollowState = EFollowState::FollowPlayer;
      r.Type = EWorkerTypes::COOK;
      r._currentPosition = Vec3(1, 0, 0);
      r._currentBounds = r.TargetBounds = Box::FromCenterSize(Vec3(0), Vec3(10, 0, 10));
      r.FreeRideSpeed = 1.0f;
    }
    crowd.back().FollowState = EFollowState::FreeRide;  // a candidate that does not follow yet
    std::vector<PointTransformData> out(crowd.size());
    CrowdPointsMoveJob job;
    job.Radius = 0.3f;
    job.PlayerRadius = 1.0f;
    job.MaxFollowDistance = 5.0f;
    job.Speed = 4.0f;
    job.DeltaTime = 1.0f / 60.0f;
    job.PlayerColor = EWorkerTypes::COOK;
    job.PlayerBounds = job.PlayerLastBounds = crowd[0]._currentBounds;
    job.PointTransformDatas = crowd;
    job.ResultPointTransformDatas = out;
    for (int i = 0; i < static_cast<int>(crowd.size()); ++i) reference::SteerWithOwnCounts(job, i);
    EFollowState expected = followers <= 20 ? EFollowState::FollowPlayer : EFollowState::FreeRide;
    for (auto& r : out) EXPECT_EQ(r.FollowState, expected) << followers << " followers in the snapshot";
  }
}

/// One worker's rotation and speed step for a move from the origin by `move`, with a crowd speed
/// of 4 and a frame of `deltaTime` (a full crowd step of 1 m at 0.25 s).
PointTransformData RotateOne(const Vec3& move, float deltaTime, float lastSpeed = 0.0f) {
  PointTransformData before;
  before._currentPosition = Vec3(0.0f);
  before.Rotation = {0.0f, 0.70710677f, 0.0f, 0.70710677f};  // facing +x
  before.Speed = lastSpeed;
  before.FreeRideSpeed = 2.0f;
  PointTransformData after = before;
  after._currentPosition = move;
  std::vector<PointTransformData> now{after}, was{before}, out(1);
  PointRotationAndSpeedJob job;
  job.Speed = 4.0f;
  job.DeltaTime = deltaTime;
  job.PointTransformDatas = now;
  job.PointTransformDatasBeforeMove = was;
  job.ResultPointTransformDatas = out;
  job.Execute(0);
  return out[0];
}

TEST(CrowdJobsTest, FacingLiesAlongTheMoveAndIsKeptWhenThereIsNoHorizontalDirection) {
  // A frame of 0.25 s: moves longer than a quarter of the 1 m crowd step turn the worker.
  struct Case {
    const char* label;
    Vec3 move;
    float x, y, z, w;  // the expected facing
  };
  const float h = 0.70710677f;  // sin 45 degrees
  const Case cases[] = {
      {"flat, along +z: no turn", Vec3(0, 0, 0.5f), 0, 0, 0, 1},
      {"flat, along -x: a quarter turn to the left", Vec3(-0.5f, 0, 0), 0, -h, 0, h},
      // Forward (0.6, -0.8, 0): a quarter turn to +x, then pitched down by the angle whose sine is 0.8;
      // the product of the two half-angle rotations is (sqrt 0.1, sqrt 0.4, -sqrt 0.1, sqrt 0.4).
      {"down a slope toward +x", Vec3(0.3f, -0.4f, 0), 0.31622777f, 0.63245553f, -0.31622777f, 0.63245553f},
      {"straight up: keeps facing +x", Vec3(0, 0.5f, 0), 0, h, 0, h},
      {"too short to turn", Vec3(0, 0, 0.2f), 0, h, 0, h},
  };
  for (const Case& c : cases) {
    PointTransformData r = RotateOne(c.move, 0.25f);
    EXPECT_NEAR(r.Rotation.x, c.x, 1e-6f) << c.label;
    EXPECT_NEAR(r.Rotation.y, c.y, 1e-6f) << c.label;
    EXPECT_NEAR(r.Rotation.z, c.z, 1e-6f) << c.label;
    EXPECT_NEAR(r.Rotation.w, c.w, 1e-6f) << c.label;
  }
}

TEST(CrowdJobsTest, AnimationSpeedFollowsTheStepAndKeepsItsLastValueWhenNoTimePassed) {
  // Crowd speed 4, free-walking speed 2: over 0.25 s an eighth of a crowd step is 0.125 m and the
  // worker's own step 0.5 m, so speed = (moved - 0.125) / 0.375, clamped.
  struct Case {
    const char* label;
    float moved, deltaTime, lastSpeed, expected;
  };
  const Case cases[] = {
      {"less than an eighth of a step", 0.1f, 0.25f, 0.7f, 0.0f},
      {"halfway", 0.3125f, 0.25f, 0.7f, 0.5f},
      {"its whole step", 0.5f, 0.25f, 0.7f, 1.0f},
      {"no time passed, standing", 0.0f, 0.0f, 0.4f, 0.4f},
      {"no time passed, pushed aside", 0.1f, 0.0f, 0.4f, 0.4f},
      {"no time passed after a bad value", 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const Case& c : cases) {
    PointTransformData r = RotateOne(Vec3(c.moved, 0, 0), c.deltaTime, c.lastSpeed);
    EXPECT_EQ(r.Speed, c.expected) << c.label;
    EXPECT_TRUE(std::isfinite(r.Rotation.x) && std::isfinite(r.Rotation.y) && std::isfinite(r.Rotation.z) &&
                std::isfinite(r.Rotation.w))
        << c.label;
  }
}

TEST(CrowdJobsTest, RotatingFourRecordsAtOnceGivesEachTheResultOfRotatingItAloneBitForBit) {
  // Moves in every direction in three dimensions (each of the rotation's four cases), with the
  // values that take the maths' edges: no move, moves too short to turn, straight up, signed zeros,
  // a move too long for a float's square, a subnormal one; walking speeds of zero, below zero and
  // NaN; last speeds that are not numbers; a worker that starts to follow and one that stops.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Vec3 special[] = {Vec3(0.0f),          Vec3(-0.0f, 0, 0.0f),  Vec3(0, 0.7f, 0),      Vec3(0, -0.7f, 0),
                          Vec3(0.01f, 0, 0),   Vec3(0, 0, -1),        Vec3(-1, 0, 0),        Vec3(0, -0.0f, -1),
                          Vec3(3e19f, 0, 1),   Vec3(1e-41f, 0, 0),    Vec3(0.5f, 1e-41f, 0), Vec3(-0.2f, -0.9f, 0.1f),
                          Vec3(-0.9f, 0.1f, 0), Vec3(0.1f, -0.2f, -0.9f)};
  const float walkingSpeeds[] = {2.0f, 0.0f, -1.0f, nan, 0.5f};
  const float lastSpeeds[] = {0.3f, nan, inf, -inf};
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<PointTransformData> was, now;
  for (int i = 0; i < 1203; ++i) {  // not a multiple of four: the last records go one by one
    PointTransformData b;
    b._currentPosition = Vec3(unit(gen) * 20.0f, unit(gen), unit(gen) * 20.0f);
    b.Rotation = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    b.Speed = lastSpeeds[static_cast<size_t>(i) % std::size(lastSpeeds)];
    b.FreeRideSpeed = walkingSpeeds[static_cast<size_t>(i / 3) % std::size(walkingSpeeds)];
    b.FollowState = static_cast<EFollowState>(gen() % 8);
    PointTransformData a = b;
    const bool flat = i % 3 != 0;
    const Vec3 move = i < static_cast<int>(std::size(special))
                          ? special[i]
                          : Vec3(unit(gen), flat ? 0.0f : unit(gen), unit(gen)) * (0.1f + unit(gen) + 1.0f);
    a._currentPosition = b._currentPosition + move;
    a.FollowState = i % 5 == 0 ? EFollowState::FollowPlayer : static_cast<EFollowState>(gen() % 8);
    was.push_back(b);
    now.push_back(a);
  }
  std::vector<Source::Structs_and_enums::PointBeforeMove> before;
  for (const PointTransformData& b : was) before.push_back(Source::Structs_and_enums::PointBeforeMove::Of(b));
  for (const float deltaTime : {0.25f, 0.0f}) {
    PointRotationAndSpeedJob job;
    job.Speed = 4.0f;
    job.DeltaTime = deltaTime;
    job.PointTransformDatas = now;
    std::vector<PointTransformData> alone(now.size()), together(now.size());
    job.ResultPointTransformDatas = alone;
    for (size_t i = 0; i < now.size(); ++i) job.Execute(static_cast<int>(i), before[i]);
    job.ResultPointTransformDatas = together;
    // From an index that is not a multiple of four, as a job system's range may start.
    job.ExecuteRange(0, 3, before);
    job.ExecuteRange(3, static_cast<int>(now.size()), before);
    int turned = 0;
    for (size_t i = 0; i < now.size(); ++i) {
      ASSERT_TRUE(SameRecord(alone[i], together[i])) << "record " << i << ", frame of " << deltaTime << " s";
      turned += !SameBits(alone[i].Rotation.y, now[i].Rotation.y);
    }
    if (deltaTime > 0.0f) EXPECT_GT(turned, 600) << "most moves turn the worker";
  }
}

TEST(CrowdJobsTest, AZeroLengthDirectionTakesTheWorkerOutOfPlayAndNoPositionIsInfinite) {
  // The free walker's target area is centred on the origin; nobody follows the leader.
  struct Case {
    const char* label;
    Vec3 leader, position;
    bool outOfPlay;
  };
  const Case cases[] = {
      {"exactly on the leader", Vec3(3, 0, 3), Vec3(3, 0, 3), true},
      {"1e-30 m from the leader: the length underflows to 0", Vec3(0), Vec3(1e-30f, 0, 1e-30f), true},
      {"exactly on its target's centre", Vec3(10, 0, 10), Vec3(0), true},
      {"1e-30 m from its target's centre", Vec3(10, 0, 10), Vec3(1e-30f, 0, -1e-30f), true},
      {"near the leader, a real distance away", Vec3(3, 0, 3), Vec3(3.5f, 0, 3), false},
      {"wandering toward its target", Vec3(10, 0, 10), Vec3(3, 0, 4), false},
  };
  for (const Case& c : cases) {
    std::vector<PointTransformData> crowd(1), out(1);
    PointTransformData& r = crowd[0];
    r.FollowState = EFollowState::FreeRide;
    r.Type = EWorkerTypes::COOK;
    r._currentPosition = c.position;
    r._currentBounds = r.TargetBounds = Box::FromCenterSize(Vec3(0), Vec3(40, 0, 40));
    r.FreeRideSpeed = 1.0f;
    CrowdPointsMoveJob job;
    job.Radius = 0.3f;
    job.PlayerRadius = 1.0f;
    job.MaxFollowDistance = 5.0f;
    job.Speed = 4.0f;
    job.DeltaTime = 0.25f;
    job.PlayerPosition = c.leader;
    job.PlayerColor = EWorkerTypes::BUILDER;
    job.PlayerBounds = job.PlayerLastBounds = r._currentBounds;
    job.PointTransformDatas = crowd;
    job.ResultPointTransformDatas = out;
    reference::SteerWithOwnCounts(job, 0);
    const Vec3 p = out[0].CurrentPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.label;
    EXPECT_EQ(out[0].FollowState == EFollowState::Disabled, c.outOfPlay) << c.label;
    if (c.outOfPlay) {
      EXPECT_EQ(p, Vec3(100, 0, 100)) << c.label;
    }
  }
}

TEST(CrowdRecordTest, NaNPositionsTakeTheWorkerOutOfPlay) {
  struct Case {
    Vec3 written, stored;
    bool disabled;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Case c : {Case{Vec3(nan, 5, 3), Vec3(100, 5, 3), true}, Case{Vec3(1, nan, 2), Vec3(1, 0, 2), false},
                 Case{Vec3(1, 2, nan), Vec3(1, 2, 100), true}, Case{Vec3(1, 2, 3), Vec3(1, 2, 3), false}}) {
    PointTransformData r;
    r.FollowState = EFollowState::FollowPlayer;
    r.SetCurrentPosition(c.written);
    EXPECT_EQ(r.CurrentPosition(), c.stored);
    EXPECT_EQ(r.FollowState == EFollowState::Disabled, c.disabled);
  }
  PointTransformData r;
  r.TargetBounds = Box::FromCenterSize(Vec3(20, 0, 10), Vec3(10, 0, 10));
  r._currentPosition = Vec3(-4, 0, 99);
  EXPECT_EQ(r.FreeRidePosition(), Vec3(20, 0, 10));
}

}  // namespace
