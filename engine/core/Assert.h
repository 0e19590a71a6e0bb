#pragma once
/// Asserts that carry a message. A failed assert reports through the log and aborts: it marks a
/// programming error, not bad input (bad input gets an error value, never an assert).

namespace engine {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}

#define ENGINE_ASSERT(cond, msg)                                        \
  do {                                                                  \
    if (!(cond)) ::engine::AssertFailed(#cond, msg, __FILE__, __LINE__); \
  } while (false)
