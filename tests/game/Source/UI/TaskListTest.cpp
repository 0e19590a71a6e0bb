// The HUD's task list as the player sees it: one "- " entry per task, ticks, and the find-the-car hint.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "Source/UI/TaskView.h"
#include "engine/ui/Graphic.h"

namespace {

using Source::Controllers::UIController;

class TaskListTest : public test::GameFixture {
 protected:
  void SetUp() override { StartGame(); }
  UIController& Ui() { return *Game().uiController; }
  engine::GameObject& Hint() { return *Ui().findCarText; }
  std::vector<std::string> EntryTexts() {
    std::vector<std::string> texts;
    for (engine::Transform* t : Ui().levelTasksText->GetTransform().Children()) {
      // Entries replaced by a rebuild can remain among the children while their destruction is
      // pending; counting them would mix the old list with the new.
      if (t->GetGameObject().DestroyPending()) continue;
      auto* view = t->GetGameObject().GetComponent<Source::UI::TaskView>();
      // Children without a TaskView are not entries and are passed over.
      if (view) texts.push_back(view->textObj->text);
    }
    return texts;
  }
};

TEST_F(TaskListTest, EachTaskIsOneEntryAndARebuildReplacesThem) {
  Ui().SetTasksText({"Build the house", "Earn 500$", "Open the farm"});
  Step();
  EXPECT_EQ(EntryTexts(), (std::vector<std::string>{"- Build the house", "- Earn 500$", "- Open the farm"}));
  Ui().SetTasksText({"Build the house", "Earn 500$", "Open the farm"});  // as a restart does
  Step();
  EXPECT_EQ(EntryTexts().size(), 3u) << "three again, not six";
}

TEST_F(TaskListTest, TheHintShowsLastWhenEveryTaskIsDoneAndHidesWhenOneIsUndone) {
  Ui().SetTasksText({"a", "b"});
  Step();
  Ui().SetTasksState({true, false});
  EXPECT_FALSE(Hint().ActiveSelf());
  Ui().SetTasksState({true, true});
  EXPECT_TRUE(Hint().ActiveSelf());
  const auto& siblings = Hint().GetTransform().Parent()->Children();
  EXPECT_EQ(siblings.back(), &Hint().GetTransform()) << "drawn over the rest";
  Ui().SetTasksState({true, false});  // money spent: an earn-money task is undone
  EXPECT_FALSE(Hint().ActiveSelf());
}

TEST_F(TaskListTest, NoTasksShowTheHintAtOnceAndAWrongLengthChangesNothing) {
  Ui().SetTasksText({});
  // With no tasks none is left undone, so the empty list counts as complete.
  Ui().SetTasksState({});
  EXPECT_TRUE(Hint().ActiveSelf());
  EXPECT_TRUE(EntryTexts().empty());

  Ui().SetTasksText({"a", "b"});
  Step();
  Ui().SetTasksState({true, false});
  // Three states for two entries. Applying the first two would complete "b" and show the hint, so
  // the two checks below would both catch it.
  Ui().SetTasksState({true, true, true});  // not this level's list: ignored
  EXPECT_FALSE(Hint().ActiveSelf());
  EXPECT_FALSE((*Ui().displayedTasks)[1]->_isCompleted);
}

TEST_F(TaskListTest, ADoneEntryShowsItsTickAndTheCompletedColourWithinOneFixedStep) {
  // The fixture level's second task is to hold 500$.
  Source::UI::TaskView& entry = *(*Ui().displayedTasks)[1];
  Step(1, 0.02f);
  EXPECT_FALSE(entry.checkMark->ActiveSelf());
  // Exactly 500 must be enough, so the limit is inclusive. The test never calls SetTasksState: the
  // change of money has to reach the entry through the game's own step.
  Profile().SetMoney(500);
  Step(1, 0.02f);
  EXPECT_TRUE(entry.checkMark->ActiveSelf());
  EXPECT_EQ(entry.textObj->color, entry.completedColor);
  // Completion is not final: falling below 500 takes the tick and the colour back.
  Profile().SetMoney(10);
  Step(1, 0.02f);
  EXPECT_FALSE(entry.checkMark->ActiveSelf());
  EXPECT_EQ(entry.textObj->color, entry.defaultColor);
}

}  // namespace
