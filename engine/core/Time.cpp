/*
 * Advances scaled and unscaled time once per frame, counting a negative delta as 0.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDelta) {
  if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
  _unscaledDeltaTime = unscaledDelta;
  _deltaTime = unscaledDelta * _timeScale;
  _realTime += unscaledDelta;
  _gameTime += static_cast<double>(_deltaTime);
  ++_frameCount;
}

}  // namespace engine
