/*
 * Measures how long Detour's crowd simulation takes per update, in milliseconds, on a flat square
 * navigation mesh. The mesh is built in memory, a query and a crowd are set up on it, and agents
 * get starts and goals from a fixed-seed generator; the result is the median of the timed updates.
 * NaN means no figure: arguments out of range, a set-up step that failed, an agent that could not
 * be added, or a crowd that mostly stood still. Without TRADESFOLK_HAVE_DETOUR the function is a
 * stub that returns NaN.
 */
#include "DetourReference.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#ifdef TRADESFOLK_HAVE_DETOUR
#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#endif

namespace bench {

#ifdef TRADESFOLK_HAVE_DETOUR
namespace {

constexpr float kCell = 0.25f;  // navigation mesh voxel size, metres
constexpr unsigned short kBorder = 0xffff;

/// One tile of side x side metres cut into 10 m square polygons linked to their neighbours.
dtNavMesh* FlatNavMesh(int side) {
  // Rounds down to whole squares, with at least one: a side of 95 gives 9 squares and a mesh 90 m
  // wide, a side of 5 gives one square of 10 m.
  const int quads = std::max(1, side / 10);
  const int stride = quads + 1;
  // Vertices are given in voxels, not metres: 10 / 0.25 = 40 voxels to a square.
  const unsigned short step = static_cast<unsigned short>(10.0f / kCell);
  std::vector<unsigned short> verts;
  for (int x = 0; x <= quads; ++x) {
    for (int z = 0; z <= quads; ++z) {
      verts.insert(verts.end(), {static_cast<unsigned short>(x * step), 0, static_cast<unsigned short>(z * step)});
    }
  }
  const int nvp = 4;
  std::vector<unsigned short> polys;
  // Matches the order in which verts was filled, z fastest: with 3 squares a side the stride is 4,
  // and vertex (1, 2) has index 6.
  auto vertex = [&](int x, int z) { return static_cast<unsigned short>(x * stride + z); };
  auto poly = [&](int x, int z) {
    // Polygons are numbered in the order the loops below add them; a position off the grid gives
    // the border mark, an edge with no neighbour.
    return x < 0 || z < 0 || x >= quads || z >= quads ? kBorder : static_cast<unsigned short>(x * quads + z);
  };
  for (int x = 0; x < quads; ++x) {
    for (int z = 0; z < quads; ++z) {
      // Corners in Recast's winding; edge i runs from corner i to corner i + 1.
      polys.insert(polys.end(), {vertex(x, z), vertex(x, z + 1), vertex(x + 1, z + 1), vertex(x + 1, z)});
      // The neighbours must follow the order of the edges: edge 0 runs from (x, z) to (x, z + 1),
      // on the low x side, so its neighbour is x - 1.
      polys.insert(polys.end(), {poly(x - 1, z), poly(x, z + 1), poly(x + 1, z), poly(x, z - 1)});
    }
  }
  const int polyCount = quads * quads;
  // The flags must not be zero: the default query filter accepts a polygon when it shares a flag
  // bit with the filter, so zero would hide the whole mesh from searches.
  std::vector<unsigned short> flags(static_cast<size_t>(polyCount), 1);
  std::vector<unsigned char> areas(static_cast<size_t>(polyCount), 0);
  dtNavMeshCreateParams params{};
  params.verts = verts.data();
  params.vertCount = static_cast<int>(verts.size() / 3);
  params.polys = polys.data();
  params.polyFlags = flags.data();
  params.polyAreas = areas.data();
  params.polyCount = polyCount;
  params.nvp = nvp;
  params.bmin[0] = 0.0f;
  params.bmin[1] = -1.0f;
  params.bmin[2] = 0.0f;
  params.bmax[0] = static_cast<float>(quads * 10);
  params.bmax[1] = 1.0f;
  params.bmax[2] = static_cast<float>(quads * 10);
  params.walkableHeight = 2.0f;
  params.walkableRadius = 0.3f;
  params.walkableClimb = 0.5f;
  params.cs = kCell;
  params.ch = kCell;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
  dtNavMesh* mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds; on failure it has not
  // taken it, so it is freed here.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    return nullptr;
  }
  return mesh;
}

}  // namespace

double DetourCrowdMsPerUpdate(int agents, int side, int frames, DetourSetup setup) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  if (agents > kDetourMaxAgents || frames < 1) return none;
  dtNavMesh* mesh = FlatNavMesh(side);
  if (!mesh) return none;
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  dtCrowd* crowd = dtAllocCrowd();
  double result = none;
  if (query && crowd && dtStatusSucceed(query->init(mesh, 2048)) && crowd->init(agents, 0.6f, mesh)) {
    const float extent = static_cast<float>(std::max(1, side / 10) * 10);
    // The fixed seed gives both setups the same starts and goals for the same agents and side.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(0.5f, extent - 0.5f);
    const float halfExtents[3] = {2.0f, 4.0f, 2.0f};
    dtQueryFilter filter;
    dtCrowdAgentParams params{};
    params.radius = 0.3f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    if (setup == DetourSetup::Default) {
      params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                           DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
      params.obstacleAvoidanceType = 3;
    } else {
      // Separation alone, without path optimisation or obstacle avoidance; the avoidance type has
      // no effect while its flag is off.
      params.updateFlags = DT_CROWD_SEPARATION;
      params.obstacleAvoidanceType = 0;
    }
    params.separationWeight = 2.0f;
    int added = 0;
    for (int i = 0; i < agents; ++i) {
      const float start[3] = {coordinate(random), 0.0f, coordinate(random)};
      const int index = crowd->addAgent(start, &params);
      if (index < 0) continue;
      ++added;
      const float goal[3] = {coordinate(random), 0.0f, coordinate(random)};
      dtPolyRef ref = 0;
      float nearest[3];
      if (dtStatusSucceed(query->findNearestPoly(goal, halfExtents, &filter, &ref, nearest)) && ref) {
        // An agent whose goal finds no polygon stays in the crowd without a target, and counts as
        // not moving below.
        crowd->requestMoveTarget(index, ref, nearest);
      }
    }
    // A partly filled crowd would give a time for fewer agents than were asked for, so it leaves
    // the result at NaN.
    if (added == agents) {
      const float dt = 1.0f / 60.0f;
      for (int i = 0; i < 5; ++i) crowd->update(dt, nullptr);  // paths requested and settled
      // The median update, as for the pipeline's rows: a frame the machine interrupted does not count.
      std::vector<double> updateMs;
      for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        crowd->update(dt, nullptr);
        updateMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      std::sort(updateMs.begin(), updateMs.end());
      const size_t half = updateMs.size() / 2;
      // Of 5 sorted times this takes the third; of 4, the mean of the second and third.
      const double ms = updateMs.size() % 2 ? updateMs[half] : (updateMs[half - 1] + updateMs[half]) / 2.0;
      // Only a crowd that walks counts: most agents must have found a path and be moving.
      int moving = 0;
      for (int i = 0; i < agents; ++i) {
        const dtCrowdAgent* a = crowd->getAgent(i);
        if (a && a->active && std::hypot(a->vel[0], a->vel[2]) > 0.1f) ++moving;
      }
      // Strictly more than half: of 100 agents, 51 moving gives the time and 50 gives NaN.
      if (moving * 2 > agents) result = ms;
    }
  }
  // Reached whether or not the set-up succeeded, as Detour's free functions accept null. The crowd
  // and query go before the mesh they refer to.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  return result;
}

#else

double DetourCrowdMsPerUpdate(int, int, int, DetourSetup) { return std::numeric_limits<double>::quiet_NaN(); }

#endif

}  // namespace bench
