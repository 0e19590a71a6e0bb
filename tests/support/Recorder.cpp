/*
 * Writes trigger entries with the other collider's layer name, and counts whole entries; Count
 * puts the tag in front itself, so callers pass "Update", not "r:Update".
 */
#include "support/Recorder.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace test {

void Recorder::OnTriggerEnter(engine::Collider& other) { Add("Enter " + other.GetGameObject().LayerName()); }
void Recorder::OnTriggerExit(engine::Collider& other) { Add("Exit " + other.GetGameObject().LayerName()); }

size_t Recorder::Count(const std::string& what) const {
  return static_cast<size_t>(std::count(log->begin(), log->end(), tag + ":" + what));
}

}  // namespace test
