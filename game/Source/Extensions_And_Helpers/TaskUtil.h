#pragma once
#include <memory>

#include "engine/routines/Cancellation.h"

namespace Source::Extensions_And_Helpers {

struct TaskUtil {
  /// Cancels and releases the source held (if any), stores a new one and returns its token.
  static engine::CancellationToken RefreshToken(std::unique_ptr<engine::CancellationSource>& tokenSource) {
    if (tokenSource) tokenSource->Cancel();
    tokenSource = std::make_unique<engine::CancellationSource>();
    return tokenSource->Token();
  }
};

}  // namespace Source::Extensions_And_Helpers
