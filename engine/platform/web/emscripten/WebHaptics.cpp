#include "engine/platform/web/emscripten/WebHaptics.h"

#include <emscripten.h>

namespace engine::web {

void WebHaptics::Rumble(int milliseconds, float /*strength*/) {
  // A browser without the API (or one that refuses before a touch) simply does nothing.
  EM_ASM({
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate($0);
  }, milliseconds);
}

}  // namespace engine::web
