#pragma once
/// While an AssertTrap lives, a failed ENGINE_ASSERT throws AssertionFailed instead of aborting the
/// test program, so a test can call code that breaks its contract and check what the assert says:
///   test::AssertTrap trap;
///   EXPECT_THROW(builder.Pop(), test::AssertionFailed);
/// The handler it replaces comes back when it goes.

#include <stdexcept>
#include <string>

#include "engine/core/Assert.h"

namespace test {

/// A failed assert, caught: what() is the assert's message.
class AssertionFailed : public std::logic_error {
 public:
  explicit AssertionFailed(const engine::AssertFailure& f) : std::logic_error(f.message), condition(f.condition) {}
  std::string condition;
};

class AssertTrap {
 public:
  AssertTrap() : _previous(engine::SetAssertHandler(&Throw)) {}
  ~AssertTrap() { engine::SetAssertHandler(_previous); }
  AssertTrap(const AssertTrap&) = delete;
  AssertTrap& operator=(const AssertTrap&) = delete;

 private:
  static void Throw(const engine::AssertFailure& failure) { throw AssertionFailed(failure); }
  engine::AssertHandler _previous;
};

}  // namespace test
