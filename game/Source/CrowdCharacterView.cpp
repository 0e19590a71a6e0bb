/*
 * Reads and writes one character's entries in the arrays of CrowdCharacters by index, holding no
 * state of its own. SetSpeed changes the blend value and marks it; UpdateCharacter later copies a
 * marked value into the slot, so TexLerp and SentTexLerp can differ between the two calls.
 */
#include "Source/CrowdCharacterView.h"

#include "Source/CrowdCharacters.h"

namespace Source {

float CrowdCharacterView::TexLerp() const { return _crowd->_blend[_index]; }

float CrowdCharacterView::SentTexLerp() const { return _crowd->Slot(_index).values[CrowdCharacters::kTexLerpValue]; }

engine::Color CrowdCharacterView::SentColor(size_t which) const {
  // Colours are packed four floats each from the first value: which = 3 reads values 12 to 15.
  const float* v = _crowd->Slot(_index).values.data() + which * 4;
  return engine::Color(v[0], v[1], v[2], v[3]);
}

void CrowdCharacterView::SetSpeed(float speed) {
  float& blend = _crowd->_blend[_index];
  blend = CharacterView::BlendTowards(blend, speed, _crowd->deltaTime);
  _crowd->_changed[_index] = 1;
}

void CrowdCharacterView::SetVisibility(bool value) { _crowd->Slot(_index).visible = value; }

bool CrowdCharacterView::VisibilityDiffers(bool value) const { return _crowd->Slot(_index).visible != value; }

void CrowdCharacterView::PlayPickupFX() { _crowd->PlayEffect(_index, CrowdCharacters::Effect::Pickup); }

void CrowdCharacterView::PlaySpawnFX() { _crowd->PlayEffect(_index, CrowdCharacters::Effect::Spawn); }

void CrowdCharacterView::UpdateCharacter() {
  if (!_crowd->_changed[_index]) return;
  _crowd->_changed[_index] = 0;
  _crowd->Slot(_index).values[CrowdCharacters::kTexLerpValue] = _crowd->_blend[_index];
}

}  // namespace Source
