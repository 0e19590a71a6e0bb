#pragma once
/// A crowd member on screen, as the crowd sees it: a view onto the member's slot in the crowd's
/// batch. The crowd's transfer step moves the slot toward the member's record and hands the view
/// the member's speed, visibility and effect requests every frame; the view turns the speed into the
/// animation blend value, which UpdateCharacter sends into the slot's material values, next to the
/// colours and constants of the member's template. A view is two words: made where it is needed.

#include <cstddef>

#include "Source/CharacterView.h"
#include "engine/core/Color.h"

namespace Source {

class CrowdCharacters;

class CrowdCharacterView {
 public:
  CrowdCharacterView(CrowdCharacters& crowd, size_t index) : _crowd(&crowd), _index(index) {}

  /// The blend value, as SetSpeed left it (UpdateCharacter sends it).
  float TexLerp() const;
  /// The material values the slot holds (what was sent).
  engine::Color Color1() const { return SentColor(0); }
  engine::Color RimColor1() const { return SentColor(1); }
  engine::Color SpecularColor1() const { return SentColor(2); }
  engine::Color Color2() const { return SentColor(3); }
  engine::Color RimColor2() const { return SentColor(4); }
  engine::Color SpecularColor2() const { return SentColor(5); }
  float SentTexLerp() const;

  // CharacterView's operations, on the slot: the blend by CharacterView::BlendTowards, the
  // visibility as the slot's flag, the effects from the crowd's pool; UpdateCharacter sends the
  // blend into the slot when SetSpeed changed it since the last send.
  void SetSpeed(float speed);
  void SetVisibility(bool value);
  bool VisibilityDiffers(bool value) const;  // read-only: safe from a job
  void PlayPickupFX();
  void PlaySpawnFX();
  void UpdateCharacter();

  size_t Index() const { return _index; }

 private:
  engine::Color SentColor(size_t which) const;
  CrowdCharacters* _crowd;
  size_t _index;
};

}  // namespace Source
