/*
 * Drives the leader through a queue of screen snapshots, so that decisions lag behind the picture.
 * Each update queues the current view and takes out one old enough to react to, which goes into
 * memory before the planner reads both. The resulting plan stays in force on frames that yield no
 * view, while the stick is still steered every frame unless the tapper takes over.
 */
#include "Source/Controllers/SightedAutoPilot.h"

#include <algorithm>
#include <cmath>

#include "Source/Controllers/ScreenPerception.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::SightedAutoPilot, "SightedAutoPilot")

namespace Source::Controllers {

using engine::Vec3;

void SightedAutoPilot::Start() {
  _stick = std::make_unique<PilotStick>(GetEngine());
  _finger = std::make_unique<PilotFinger>(GetEngine());
  _tapper = std::make_unique<PatientTapper>(GetEngine());
  _clock = std::make_unique<LevelClock>(GetEngine(), "AutoPilot (sighted)");
  _planner = std::make_unique<SightedPlanner>(GetEngine());
}

std::optional<ScreenSnapshot> SightedAutoPilot::TakeDelayedView(double now) {
  if (now - _reactionDrawnAt >= kReactionRedraw) {
    _reaction = kReactionMin + (kReactionMax - kReactionMin) * GetEngine().GetRandom().Unit();
    _reactionDrawnAt = now;
  }
  std::optional<ScreenSnapshot> view;
  // Drains every view that is old enough and keeps the newest. With a reaction of 0.3 s at time
  // 10.0, views from 9.65 and 9.69 leave the queue, 9.69 is returned and 9.72 waits.
  while (!_seen.empty() && _seen.front().time <= now - _reaction) {
    view = std::move(_seen.front());
    _seen.pop_front();
  }
  return view;
}

void SightedAutoPilot::Update() {
  if (!_stick) return;
  engine::Engine& e = GetEngine();
  if (_clock->Watch()) _planner->Reset();
  const double now = e.GetTime().RealTime();
  _seen.push_back(ScreenPerception::Look(e));
  if (std::optional<ScreenSnapshot> view = TakeDelayedView(now)) {
    // The win screen closes this town: what comes next is a new one.
    if (view->winScreen) {
      _memory.Forget();
      _planner->Reset();
    } else {
      _memory.Remember(*view);
    }
    _plan = _planner->Decide(*view, _memory);
    _decided = std::move(view);
    // Inside this branch, so a plan kept over several frames taps only once.
    if (engine::Button* button = _plan.tap.Get()) _finger->TapWorldButton(*button, _plan.tapAt);
  }
  if (_tapper->Update(*_finger)) {
    _stick->Release();
    return;
  }
  _thumb.Advance(e.GetRandom(), e.GetTime().UnscaledDeltaTime());
  Steer();
}

void SightedAutoPilot::Steer() {
  if (!_decided || !_plan.target) {
    _stick->Release();
    return;
  }
  // The way from where the leader stood in the view the decision was made from.
  const Vec3 leader = _decided->leader;
  Vec3 way = *_plan.target - leader;
  way.y = 0.0f;
  const float distance = glm::length(way);
  if (distance < kArrivalDistance) {
    _stick->Release();
    return;
  }
  const float turn = glm::radians(_thumb.AngleDegrees());
  const Vec3 wobbled(way.x * std::cos(turn) - way.z * std::sin(turn), 0.0f, way.x * std::sin(turn) + way.z * std::cos(turn));
  float deflection = _plan.leading ? PilotStick::LeadingDeflection(GetEngine()) : 1.0f;
  // At 1 m the easing is 1 / 2.5 = 0.4; below 0.75 m the floor of 0.3 keeps the leader moving
  // until it arrives.
  deflection *= std::clamp(distance / kEaseDistance, 0.3f, 1.0f) * _thumb.Deflection();
  _stick->Steer(wobbled, deflection);
}

}  // namespace Source::Controllers
