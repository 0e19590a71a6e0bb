// The main of the test programs that load the game's templates or draw its art: the game's meshes
// and clips are registered first, as the game's own programs do, before any test (or any list of
// test cases built from the libraries' names) runs.

#include <gtest/gtest.h>

#include "Visual/Art/GameArt.h"

int main(int argc, char** argv) {
  Visual::Art::RegisterGameArt();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
