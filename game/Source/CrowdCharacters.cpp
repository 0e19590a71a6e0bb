/*
 * Keeps the crowd as parallel arrays: the batch's slots, _kindOf, _blend and _changed share one
 * index per character. Attach has to come first, since the slots live in the batch. Add looks up
 * or builds the template's Kind and appends one entry to each array. PlayEffect takes a particle
 * system from the pool and starts a delayed task to hide it, while FollowEffects keeps the showing
 * ones over their characters.
 */
#include "Source/CrowdCharacters.h"

#include <algorithm>
#include <cstring>

#include "Source/CharacterView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/loop/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"

namespace Source {

void CrowdCharacters::Attach(engine::GameObject& owner) {
  engine::InstanceBatch* batch = owner.GetComponent<engine::InstanceBatch>();
  _batch = batch ? batch : &owner.AddComponent<engine::InstanceBatch>();
}

const CrowdCharacters::Kind& CrowdCharacters::KindOf(const engine::Template* characterTemplate) {
  for (const Kind& k : _kinds) {
    if (k.source == characterTemplate) return k;
  }
  Kind& kind = _kinds.emplace_back();
  kind.source = characterTemplate;
  std::vector<engine::InstanceBatch::Part> parts;
  // Supplies the parameters when there is no template or its model has no CharacterView, so the
  // slot values are filled either way.
  CharacterView defaults;
  const CharacterView* view = &defaults;
  if (characterTemplate) {
    engine::GameObject& owner = _batch->GetGameObject();
    engine::GameObject& model = owner.GetEngine().Instantiate(*characterTemplate, &owner.GetTransform());
    // The model is there to be read for its meshes and settings; the batch does the drawing.
    model.SetActive(false);
    kind.model = &model;
    if (const CharacterView* v = model.GetComponent<CharacterView>()) {
      view = v;
    } else {
      engine::Log::Error("CrowdCharacters: the character template '" + model.Name() +
                         "' has no CharacterView at its root; its characters are drawn as nothing");
    }
    // The body where the character stands, its shadow placed as the template places it.
    auto partOf = [&](const engine::MeshRenderer* r, const engine::Mat4& local) {
      if (!r) return;
      engine::InstanceBatch::Part& part = parts.emplace_back();
      part.mesh = r->mesh;
      part.lowDetailMesh = r->lowDetailMesh;
      part.lowDetailBelow = r->lowDetailBelow;
      part.material = r->sharedMaterial;
      part.local = local;
    };
    if (view->renderer) {
      const engine::Transform& body = view->renderer->GetTransform();
      const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(view->renderer.Get());
      if (!mesh) {
        engine::Log::Error("CrowdCharacters: the character template '" + model.Name() +
                           "' names a renderer that is not a mesh renderer; its characters are drawn without it");
      }
      // A body on the model's root gets the identity, since the root's own placement is not an
      // offset within the character. A body on a child object keeps its local matrix.
      partOf(mesh, &body == &model.GetTransform() ? engine::Mat4(1.0f) : body.LocalMatrix());
    }
    if (view->shadow) {
      partOf(view->shadow->GetComponent<engine::MeshRenderer>(), view->shadow->GetTransform().LocalMatrix());
    }
    const engine::Ref<engine::GameObject>* effects[2] = {&view->pickupFX, &view->spawnFX};
    for (int e = 0; e < 2; ++e) {
      if (*effects[e]) kind.effects[e] = (*effects[e])->GetComponent<engine::ParticleSystem>();
    }
  }
  kind.look = _batch->AddLook(std::move(parts));
  view->PackParameters(kind.parameters);
  return kind;
}

size_t CrowdCharacters::Add(const engine::Template* characterTemplate, const engine::Vec3& position) {
  const Kind& kind = KindOf(characterTemplate);
  // Taken before anything is appended, so it is the new entry's position in all four arrays.
  const size_t index = _blend.size();
  engine::InstanceBatch::Slot& slot = _batch->slots.emplace_back();
  slot.position = position;
  slot.look = kind.look;
  slot.visible = false;
  std::copy(std::begin(kind.parameters), std::end(kind.parameters), slot.values.begin());
  slot.values[kPhaseValue] = engine::RenderQueue::WalkPhaseOf(static_cast<uint32_t>(index + 1));
  // Stored as a position because _kinds may move its elements when a later template adds one.
  _kindOf.push_back(static_cast<uint16_t>(&kind - _kinds.data()));
  // Starts at the value the slot already holds, so there is nothing to send and _changed starts at
  // 0.
  _blend.push_back(slot.values[kTexLerpValue]);
  _changed.push_back(0);
  return index;
}

void CrowdCharacters::Clear() {
  // _kinds is left as it is, so the next crowd reuses the models and looks already made.
  if (_batch) _batch->slots.clear();
  _kindOf.clear();
  _blend.clear();
  _changed.clear();
  // The effects go with the crowd: the next crowd's pool grows to what it plays at once.
  for (Playing& p : _effects) {
    if (p.object) p.object->GetScene().Destroy(*p.object);
  }
  _effects.clear();
}

void CrowdCharacters::PlayEffect(size_t index, Effect effect) {
  if (index >= Count()) return;
  const Kind& kind = _kinds[_kindOf[index]];
  const engine::ParticleSystem* settings = kind.effects[static_cast<int>(effect)].Get();
  if (!settings) return;
  // An effect already showing on the character goes on showing (its first play ends it).
  for (const Playing& p : _effects) {
    if (p.character == index && p.effect == effect && p.object && p.object->ActiveSelf()) return;
  }
  // A pooled system that is not showing, or a new one; with the pool full, the one that has shown
  // longest starts again here.
  auto free = std::find_if(_effects.begin(), _effects.end(),
                           [](const Playing& p) { return p.object && !p.object->ActiveSelf(); });
  // With 32 systems all showing, the one with the lowest started number is taken. It is switched
  // off first, so that the SetActive(true) below is a real change of state.
  if (free == _effects.end() && _effects.size() >= kMostEffects) {
    free = std::min_element(_effects.begin(), _effects.end(),
                            [](const Playing& a, const Playing& b) { return a.started < b.started; });
    if (free->object) free->object->SetActive(false);
  }
  // Reached with fewer than kMostEffects systems in the pool, as a full pool has already yielded
  // one above.
  if (free == _effects.end()) {
    engine::GameObject& owner = _batch->GetGameObject();
    engine::GameObject& object = owner.GetScene().CreateObject("Crowd effect", &owner.GetTransform());
    object.SetActive(false);
    _effects.push_back({&object, &object.AddComponent<engine::ParticleSystem>(), 0, effect, 0});
    free = _effects.end() - 1;
  }
  // The system is inactive while its settings and position change; it is activated after both.
  free->system->CopySettingsFrom(*settings);
  free->character = index;
  free->effect = effect;
  free->started = ++_plays;
  free->object->GetTransform().SetPosition(Slot(index).position);
  free->object->SetActive(true);
  // PlayCount is read after the activation, so that the task remembers this play.
  HideAfterASecond(_batch->GetEngine().Delays(), free->object, free->system, free->system->PlayCount());
}

// The refs are passed by value so that the coroutine keeps them across the wait, whatever happens
// to the pool's entry meanwhile.
engine::Task CrowdCharacters::HideAfterASecond(engine::DelayScheduler& delays, engine::Ref<engine::GameObject> object,
                                               engine::Ref<engine::ParticleSystem> system, int playCount) {
  co_await delays.Delay(1.0);
  // Unless the system has since been handed to another play (or is gone).
  if (object && system && system->PlayCount() == playCount) object->SetActive(false);
}

void CrowdCharacters::FollowEffects() {
  for (Playing& p : _effects) {
    if (p.object && p.object->ActiveSelf() && p.character < Count()) {
      p.object->GetTransform().SetPosition(Slot(p.character).position);
    }
  }
}

}  // namespace Source
