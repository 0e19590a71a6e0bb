/*
 * Simulates a burst of paper pieces by hand and writes the result to UI images. OnEnable makes the
 * pieces the first time, then gives each a fresh launch state; Update moves, turns and fades them
 * until each one retires. Retired pieces are only deactivated, so the next time the component is
 * enabled it reuses the same objects.
 */
#include "Source/UI/ConfettiBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::ConfettiBurst, "ConfettiBurst")

namespace Source::UI {

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Air slows the pieces so that they drift down instead of dropping like stones.
constexpr float kDragPerSecond = 1.6f;
constexpr float kTerminalSpeed = 0.35f;  // screen heights per second
constexpr float kFadeSeconds = 0.35f;
}  // namespace

void ConfettiBurst::Reflect(engine::FieldVisitor& v) {
  v.Field("count", count);
  v.Field("colors", colors);
  v.Field("pieceSize", pieceSize);
  v.Field("origin", origin);
  v.Field("minSpeed", minSpeed);
  v.Field("maxSpeed", maxSpeed);
  v.Field("spreadDegrees", spreadDegrees);
  v.Field("gravity", gravity);
  v.Field("minLife", minLife);
  v.Field("maxLife", maxLife);
  v.Field("seed", seed);
}

float ConfettiBurst::Next() {
  // xorshift32: enough for the look of confetti, and independent of the game's generator.
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below
  // 1.
  return static_cast<float>(_state >> 8) / 16777216.0f;
}

void ConfettiBurst::MakePieces() {
  engine::Scene& scene = GetEngine().GetScene();
  // A negative count makes no pieces. The number is fixed once pieces exist: a later change to
  // count has no effect on them.
  _pieces.resize(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < _pieces.size(); ++i) {
    engine::GameObject& object = scene.CreateObject("Confetti piece", &GetTransform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = engine::Vec2(0.0f);
    rect.sizeDelta = pieceSize;
    auto& image = object.AddComponent<engine::Image>();
    image.raycastTarget = false;
    // Colours repeat in order: with three colours, piece 4 takes index 1. The empty check also
    // avoids a modulo by zero.
    image.color = colors.empty() ? engine::Color::White() : colors[i % colors.size()];
    _pieces[i].object = &object;
    // Update overwrites the image's alpha while fading, so the original is kept here to scale
    // from.
    _pieces[i].alpha = image.color.a;
  }
}

void ConfettiBurst::OnEnable() {
  if (_pieces.empty()) MakePieces();
  // Restarting the generator gives each showing the same sequence. Zero must be replaced, because
  // xorshift never leaves a zero state. The order of the Next calls below is part of the look:
  // adding one shifts the values after it.
  _state = seed == 0 ? 1u : static_cast<uint32_t>(seed);
  const engine::Screen& screen = GetEngine().GetScreen();
  const float width = static_cast<float>(screen.Width());
  const float height = static_cast<float>(screen.Height());
  for (Piece& p : _pieces) {
    // 90 degrees is straight up, so a spread of 75 launches between 15 and 165 degrees.
    const float direction = (90.0f + (Next() * 2.0f - 1.0f) * spreadDegrees) * kDegToRad;
    // On a screen 1000 pixels high the default range is 700 to 1500 pixels per second.
    const float speed = (minSpeed + (maxSpeed - minSpeed) * Next()) * height;
    p.position = engine::Vec2(origin.x * width, origin.y * height);
    p.velocity = engine::Vec2(std::cos(direction), std::sin(direction)) * speed;
    p.angle = Next() * 360.0f;
    p.spin = (Next() * 2.0f - 1.0f) * 540.0f;
    p.flip = Next() * 6.2831853f;
    p.flipRate = 4.0f + Next() * 8.0f;
    p.age = 0.0f;
    p.life = minLife + (maxLife - minLife) * Next();
    p.falling = true;
    if (p.object) p.object->SetActive(true);
  }
}

void ConfettiBurst::Update() {
  const float dt = GetEngine().GetTime().DeltaTime();
  const float height = static_cast<float>(GetEngine().GetScreen().Height());
  // The exponential makes the slowing independent of frame rate: over one second, in however many
  // steps, drag alone leaves about 20% of the speed.
  const float drag = std::exp(-kDragPerSecond * dt);
  for (Piece& p : _pieces) {
    if (!p.falling || !p.object) continue;
    p.velocity.y -= gravity * height * dt;
    p.velocity *= drag;
    // Once falling, paper sinks at its own slow pace, swaying.
    if (p.velocity.y < -kTerminalSpeed * height) p.velocity.y = -kTerminalSpeed * height;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    p.flip += p.flipRate * dt;
    engine::Transform& t = p.object->GetTransform();
    // The sway is added only to the drawn position, so it does not build up in the simulated one.
    t.SetPosition(engine::Vec3(p.position.x + std::sin(p.flip) * 6.0f, p.position.y, t.Position().z));
    t.SetLocalRotation(engine::Quat(engine::Vec3(0.0f, 0.0f, p.angle * kDegToRad)));
    // The paper turning over: seen edge-on it is a thin sliver.
    t.SetLocalScale(engine::Vec3(std::max(0.15f, std::abs(std::cos(p.flip))), 1.0f, 1.0f));
    // Alpha stays full until the last 0.35 s. With a life of 1.2 and an age of 1.025, the factor
    // is 0.175 / 0.35 = 0.5.
    p.age += dt;
    if (auto* image = p.object->GetComponent<engine::Image>())
      image->color.a = p.alpha * std::clamp((p.life - p.age) / kFadeSeconds, 0.0f, 1.0f);
    // A piece retires when its life ends or once it is well below the bottom edge, 60 under it for
    // a piece height of 15.
    if (p.age >= p.life || p.position.y < -pieceSize.y * 4.0f) {
      p.falling = false;
      p.object->SetActive(false);
    }
  }
}

int ConfettiBurst::PiecesInFlight() const {
  return static_cast<int>(std::count_if(_pieces.begin(), _pieces.end(), [](const Piece& p) { return p.falling; }));
}

}  // namespace Source::UI
