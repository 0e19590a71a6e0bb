#pragma once
/// Asserts that carry a message. A failed assert marks a programming error, not bad input (bad
/// input gets an error value, never an assert): it goes to the assert handler, which by default
/// writes it to the log and aborts.
///
/// The handler can be replaced, for tests above all: a test installs one that throws, so that a
/// call breaking its contract unwinds back into the test, which can then check the message. A
/// handler that returns does not resume the failed code (it relies on the condition it asserted):
/// the program aborts as it would have.

namespace engine {

/// What a failed assert reports: the condition as written, its message and where it stands.
struct AssertFailure {
  const char* condition;
  const char* message;
  const char* file;
  int line;
};

/// Called on every failed assert, on the thread where it failed.
using AssertHandler = void (*)(const AssertFailure& failure);

/// Writes the failure to the log as an error and aborts.
[[noreturn]] void DefaultAssertHandler(const AssertFailure& failure);
/// Installs `handler` for every thread (null puts the default back) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);
/// The handler now installed.
AssertHandler CurrentAssertHandler();

/// Hands the failure to the installed handler; aborts if the handler returns.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                         \
  do {                                                                   \
    if (!(cond)) ::engine::AssertFailed(#cond, msg, __FILE__, __LINE__); \
  } while (false)
