#pragma once
/// The crowd's characters, drawn from one compact batch: each character owns a slot (where it
/// stands, its material values, whether it is shown) in an instance batch on the crowd's object, and
/// its blend value beside it. No scene object is made per character. A trade's template is made once,
/// kept inactive, and read for how its characters look (body, shadow, effects) and what they send.
///
/// The pickup and spawn effects come from a small pool of particle systems, each moved to the
/// character it plays for and kept over it while it plays. The pool grows while more effects play
/// at once than ever before, up to kMostEffects; past that, a new effect takes the system that has
/// shown longest (a crowd rarely starts that many within a second).
///
/// A character's slot is written by one thread at a time (the crowd's passes give each record to one
/// job); effects and growing the crowd are for the main thread.

#include <cstdint>
#include <vector>

#include "Source/CrowdCharacterView.h"
#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Ref.h"
#include "engine/render/InstanceBatch.h"
#include "engine/routines/DelayScheduler.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Template;
}  // namespace engine

namespace Source {

class CrowdCharacters {
 public:
  enum class Effect : uint8_t { Pickup, Spawn };
  static constexpr size_t kMostEffects = 32;
  /// Where the view's values sit among a slot's values (the crowd instance's order): the eleven
  /// parameters from the first, the blend value among them, then the walk phase.
  static constexpr size_t kTexLerpValue = 25;
  static constexpr size_t kPhaseValue = CharacterView::kParameterFloats;
  static_assert(kPhaseValue < engine::InstanceBatch::kValueCount);

  /// The crowd's characters are drawn by a batch on `owner` (made if it has none).
  void Attach(engine::GameObject& owner);
  bool Attached() const { return _batch.Alive(); }

  /// A new character drawn as `characterTemplate` draws its characters (null: drawn as nothing),
  /// standing at `position`, hidden until the crowd shows it; returns its index.
  size_t Add(const engine::Template* characterTemplate, const engine::Vec3& position);
  /// Removes every character and the effects' pool (effects still playing end now).
  void Clear();
  size_t Count() const { return _blend.size(); }

  CrowdCharacterView View(size_t index) { return CrowdCharacterView(*this, index); }
  engine::InstanceBatch::Slot& Slot(size_t index) { return _batch->slots[index]; }
  const engine::InstanceBatch::Slot& Slot(size_t index) const { return _batch->slots[index]; }
  const engine::InstanceBatch& Batch() const { return *_batch; }

  /// Shows the character's effect for one second of real time, over the character.
  void PlayEffect(size_t index, Effect effect);
  /// Moves the effects that are playing to their characters (after the characters moved).
  void FollowEffects();
  /// Effect objects made so far (shown or waiting for their next play).
  size_t EffectPoolSize() const { return _effects.size(); }

  /// The frame time the views' blend values step by (the crowd sets it every frame).
  float deltaTime = 0.0f;

 private:
  friend class CrowdCharacterView;
  /// What a template's characters look like in the batch, and their effects' settings.
  struct Kind {
    const engine::Template* source = nullptr;
    engine::Ref<engine::GameObject> model;  // the template made once, kept inactive
    uint16_t look = 0;
    float parameters[CharacterView::kParameterFloats] = {};
    engine::Ref<engine::ParticleSystem> effects[2];
  };
  struct Playing {
    engine::Ref<engine::GameObject> object;
    engine::ParticleSystem* system = nullptr;
    size_t character = 0;
    Effect effect = Effect::Pickup;
    uint64_t started = 0;  // the play's number: the lowest has shown longest
  };

  const Kind& KindOf(const engine::Template* characterTemplate);
  static engine::Task HideAfterASecond(engine::DelayScheduler& delays, engine::Ref<engine::GameObject> object,
                                       engine::Ref<engine::ParticleSystem> system, int playCount);

  engine::Ref<engine::InstanceBatch> _batch;
  std::vector<Kind> _kinds;
  std::vector<uint16_t> _kindOf;      // per character, its entry in _kinds
  std::vector<float> _blend;          // per character, the view's blend value
  std::vector<uint8_t> _changed;      // per character, whether the blend changed since it was sent
  std::vector<Playing> _effects;
  uint64_t _plays = 0;
};

}  // namespace Source
