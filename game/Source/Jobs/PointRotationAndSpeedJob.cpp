#include "Source/Jobs/PointRotationAndSpeedJob.h"

#include <algorithm>
#include <cmath>

#include "Source/Jobs/FloatLanes.h"

namespace Source::Jobs {

using engine::Vec3;
using Source::Structs_and_enums::EFollowState;

void PointRotationAndSpeedJob::Execute(int index) const {
  Execute(index,
          Source::Structs_and_enums::PointBeforeMove::Of(PointTransformDatasBeforeMove[static_cast<size_t>(index)]));
}

void PointRotationAndSpeedJob::Execute(int index, const Source::Structs_and_enums::PointBeforeMove& b) const {
  PointTransformData c(PointTransformDatas[static_cast<size_t>(index)]);
  const Vec3 w = c.CurrentPosition() - b.position;
  const float moved = glm::length(w);
  // Look rotation along the movement: columns t = up x w (normalised), f x t and f. A flat move
  // converts exactly with f = w unscaled (kept so, bit for bit); a move with a vertical part needs
  // f of unit length, or the conversion leans the facing off the move.
  if (moved > 0.25f * Speed * DeltaTime) {
    const Vec3 f = w.y == 0.0f ? w : w / moved;
    Vec3 t = Vec3(f.z, 0.0f, -f.x);
    t = t / glm::length(t);
    engine::Quat q = engine::QuatFromColumns(t, glm::cross(f, t), f);
    // A purely vertical move has no horizontal direction to face: the worker keeps its facing.
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) {
      c.Rotation = {q.x, q.y, q.z, q.w};
    }
  }
  if (c.FollowState == EFollowState::FollowPlayer && b.followState != EFollowState::FollowPlayer) {
    c.NeedToPlayPickupFX = 1;
  }
  // With no time passed (the game hidden, time scale 0) there is no step to compare with: the
  // worker keeps its last animation speed.
  const float q8 = DeltaTime * (Speed * 0.125f);
  const float fullStep = Speed * DeltaTime / c.FreeRideSpeed - q8;
  const float ratio = (moved - q8) / fullStep;
  if (fullStep > 0.0f && !std::isnan(ratio)) {
    c.Speed = std::clamp(ratio, 0.0f, 1.0f);
  } else if (!std::isfinite(c.Speed)) {
    c.Speed = 0.0f;
  }
  ResultPointTransformDatas[static_cast<size_t>(index)] = c;
}

void PointRotationAndSpeedJob::ExecuteRange(int begin, int end,
                                            std::span<const Source::Structs_and_enums::PointBeforeMove> before) const {
  int i = begin;
  for (; i + FloatLanes::kCount <= end; i += FloatLanes::kCount) ExecuteFour(i, before);
  for (; i < end; ++i) Execute(i, before[static_cast<size_t>(i)]);
}

void PointRotationAndSpeedJob::ExecuteFour(int first,
                                           std::span<const Source::Structs_and_enums::PointBeforeMove> before) const {
  // Execute's steps on four records at once, every branch taken by all four and its result selected
  // lane by lane: the same operations on the same operands, in the same order.
  using L = FloatLanes;
  constexpr int kLanes = L::kCount;
  alignas(16) float lane[7][kLanes];  // the records' fields the maths reads, one row a field
  for (int k = 0; k < kLanes; ++k) {
    const size_t i = static_cast<size_t>(first + k);
    const Vec3& now = PointTransformDatas[i].CurrentPosition();
    const Vec3& was = before[i].position;
    lane[0][k] = now.x;
    lane[1][k] = now.y;
    lane[2][k] = now.z;
    lane[3][k] = was.x;
    lane[4][k] = was.y;
    lane[5][k] = was.z;
    lane[6][k] = PointTransformDatas[i].FreeRideSpeed;
  }
  const L zero = L::Splat(0.0f), one = L::Splat(1.0f);
  const L wx = L::Load(lane[0]) - L::Load(lane[3]);
  const L wy = L::Load(lane[1]) - L::Load(lane[4]);
  const L wz = L::Load(lane[2]) - L::Load(lane[5]);
  const L moved = Sqrt(wx * wx + wy * wy + wz * wz);
  const L turns = moved > L::Splat(0.25f * Speed * DeltaTime);
  const L flat = wy == zero;
  const L fx = L::Select(flat, wx, wx / moved), fy = L::Select(flat, wy, wy / moved);
  const L fz = L::Select(flat, wz, wz / moved);
  // t = (f.z, 0, -f.x), normalised; up = f x t.
  const L nfx = -fx;
  const L tLength = Sqrt(fz * fz + zero * zero + nfx * nfx);
  const L tx = fz / tLength, ty = zero / tLength, tz = nfx / tLength;
  const L ux = fy * tz - ty * fz, uy = fz * tx - tz * fx, uz = fx * ty - tx * fy;
  // The rotation of the columns t, up, f: each of the four cases' results, picked by the first case
  // that holds.
  const L m00 = tx, m10 = ty, m20 = tz, m01 = ux, m11 = uy, m21 = uz, m02 = fx, m12 = fy, m22 = fz;
  const L trace = m00 + m11 + m22;
  const L first1 = trace > zero;
  const L first2 = (m00 > m11) & (m00 > m22);
  const L first3 = m11 > m22;
  auto pick = [&](L a, L b, L c, L d) { return L::Select(first1, a, L::Select(first2, b, L::Select(first3, c, d))); };
  const L s = Sqrt(pick(trace + one, one + m00 - m11 - m22, one + m11 - m00 - m22, one + m22 - m00 - m11)) *
              L::Splat(2.0f);
  const L quarter = L::Splat(0.25f) * s;
  const L d21 = (m21 - m12) / s, d02 = (m02 - m20) / s, d10 = (m10 - m01) / s;
  const L s01 = (m01 + m10) / s, s02 = (m02 + m20) / s, s12 = (m12 + m21) / s;
  const L qw = pick(quarter, d21, d02, d10), qx = pick(d21, quarter, s01, s02);
  const L qy = pick(d02, s01, quarter, s12), qz = pick(d10, s02, s12, quarter);
  const L length = Sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  const L rx = qx / length, ry = qy / length, rz = qz / length, rw = qw / length;
  const uint32_t facing = L::Bits(turns & L::FiniteMask(rx) & L::FiniteMask(ry) & L::FiniteMask(rz) & L::FiniteMask(rw));
  // Speed: the move against a full step, clamped to [0, 1] where it is a number.
  const float q8 = DeltaTime * (Speed * 0.125f);
  const L fullStep = L::Splat(Speed * DeltaTime) / L::Load(lane[6]) - L::Splat(q8);
  const L ratio = (moved - L::Splat(q8)) / fullStep;
  const uint32_t timed = L::Bits((fullStep > zero) & (ratio == ratio));
  const L clamped = L::Select(zero > ratio, zero, L::Select(ratio > one, one, ratio));
  alignas(16) float rotation[4][kLanes], speed[kLanes];
  rx.Store(rotation[0]);
  ry.Store(rotation[1]);
  rz.Store(rotation[2]);
  rw.Store(rotation[3]);
  clamped.Store(speed);
  for (int k = 0; k < kLanes; ++k) {
    const size_t i = static_cast<size_t>(first + k);
    PointTransformData c(PointTransformDatas[i]);
    if ((facing >> k) & 1u) c.Rotation = {rotation[0][k], rotation[1][k], rotation[2][k], rotation[3][k]};
    if (c.FollowState == EFollowState::FollowPlayer && before[i].followState != EFollowState::FollowPlayer) {
      c.NeedToPlayPickupFX = 1;
    }
    if ((timed >> k) & 1u) {
      c.Speed = speed[k];
    } else if (!std::isfinite(c.Speed)) {
      c.Speed = 0.0f;
    }
    ResultPointTransformDatas[i] = c;
  }
}

}  // namespace Source::Jobs
