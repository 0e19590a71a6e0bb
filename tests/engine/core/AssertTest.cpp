// Broken contracts are caught by the engine's asserts, each with a message that names the mistake;
// a test can trap them instead of letting them abort the program.

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/LoadError.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshBuilder.h"
#include "support/AssertTrap.h"
#include "support/SceneFixture.h"

namespace {

class AssertTest : public test::SceneFixture {};

TEST_F(AssertTest, EachBrokenContractIsStoppedWithItsOwnMessage) {
  engine::GameObject& parent = Spawn("parent");
  engine::GameObject& child = Spawn("child", &parent);
  engine::GameObject& doomed = Spawn("doomed");
  // The handle is taken while the object still exists. Destroy only marks it, so the Step below is
  // needed before the handle counts as dead.
  engine::Ref<engine::GameObject> gone(&doomed);
  Scene().Destroy(doomed);
  Step();
  ASSERT_FALSE(gone.Alive());
  // One row is one broken contract: the call that breaks it and the exact text its assert must
  // carry.
  struct Case {
    const char* label;
    std::function<void()> breakContract;
    const char* message;
  };
  const Case cases[] = {
      {"the value of a failed result",
       [] {
         (void)engine::Result<int>(engine::LoadError{"a.json", "$", "bad"}).Value();
       },
       "reading the value of a failed result"},
      {"the error of a good result", [] { (void)engine::Result<int>(3).Error(); },
       "reading the error of a successful result"},
      {"a handle to a destroyed object", [&] { (void)gone->Name(); }, "dereferencing a handle to a destroyed object"},
      {"a mesh builder popped more than pushed", [] { engine::MeshBuilder("mesh").Pop(); },
       "MeshBuilder::Pop without a matching Push"},
      {"a transform under its own child", [&] { parent.GetTransform().SetParent(&child.GetTransform()); },
       "a transform cannot be parented under itself"},
  };
  // Installed after the set-up and held until the test ends. A failed assert now arrives as an
  // AssertionFailed exception, which lets the loop go on to the next row.
  test::AssertTrap trap;
  for (const Case& c : cases) {
    try {
      c.breakContract();
      // Reached only when the call returned normally. The failure is non-fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << c.label << ": no assert";
    } catch (const test::AssertionFailed& failure) {
      EXPECT_STREQ(failure.what(), c.message) << c.label;
      EXPECT_FALSE(failure.condition.empty()) << c.label;
    }
  }
  // The last row tried to close a loop between parent and child. The check has to fire before any
  // link is rewritten, so child still hangs under parent.
  EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform()) << "stopped before anything changed";
}

TEST_F(AssertTest, TheTrapPutsThePreviousHandlerBackAndTheDefaultAborts) {
  const engine::AssertHandler before = engine::CurrentAssertHandler();
  EXPECT_EQ(before, &engine::DefaultAssertHandler);
  {
    // The inner block ends the trap's lifetime, so the handler it puts back can be compared below.
    test::AssertTrap trap;
    EXPECT_NE(engine::CurrentAssertHandler(), before);
  }
  EXPECT_EQ(engine::CurrentAssertHandler(), before);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No trap may be active here: a trap would throw inside the child process, whereas the default
  // handler prints the message and ends it.
  EXPECT_DEATH(engine::MeshBuilder("mesh").Pop(), "assertion failed: MeshBuilder::Pop without a matching Push");
}

TEST_F(AssertTest, AHandlerThatReturnsDoesNotResumeTheFailedCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The handler is replaced inside the death-test statement, so only the child process sees the
  // change. It prints and returns, yet the process must still die instead of carrying on after the
  // failed Pop.
  EXPECT_DEATH(
      {
        engine::SetAssertHandler([](const engine::AssertFailure& f) { fprintf(stderr, "noted: %s\n", f.message); });
        engine::MeshBuilder("mesh").Pop();
      },
      "noted: MeshBuilder::Pop without a matching Push");
}

}  // namespace
