/*
 * Checks timed input scripts from text to effect. Parsing turns lines of a time and a command into
 * events, or fails with a message naming the file and, for a faulty line, its number. A parsed
 * script is added to the engine as an input source, and its events then reach the stick, the
 * keyboard, the UI or the focus count on the frame they fall due. The playback tests share a scene
 * with one button and count frames from 0 at the first step after the source is added.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputScriptSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

using engine::InputScript;
using engine::Key;
using engine::Vec2;

// For scripts meant to parse. A failure is reported with the parser's message, and an empty script
// is returned so that the test goes on without reading an empty optional.
InputScript Read(const std::string& text) {
  std::string error;
  std::optional<InputScript> script = InputScript::Parse(text, "walk.txt", error);
  EXPECT_TRUE(script.has_value()) << error;
  return script ? *script : InputScript();
}

// Compares whole messages, so a change to the parser's wording, commands or key names must be made
// here too.
TEST(InputScriptTest, ABadLineIsNamedByFileLineAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* message;  // the whole error
  };
  // Some faults depend on earlier lines, so the parser has to remember the last time, the unit in
  // use, held keys and a finger that is down. The stick (1, 1) has both axes in range, but its
  // length is sqrt(1 + 1) = 1.414, past the limit of 1.
  const Case cases[] = {
      {"0 jump", "walk.txt:1: unknown command 'jump' (stick, tap, down, move, up, cancel, key, keydown, keyup, unfocus or "
       "end)"},
      {"soon stick 0 1",
       "walk.txt:1: 'soon' is not a time: each line starts with the seconds from the first frame, 0 or more (or a "
       "frame: 60f)"},
      {"-1 stick 0 1",
       "walk.txt:1: '-1' is not a time: each line starts with the seconds from the first frame, 0 or more (or a "
       "frame: 60f)"},
      {"1.5s stick 0 1",
       "walk.txt:1: '1.5s' is not a time: each line starts with the seconds from the first frame, 0 or more (or a "
       "frame: 60f)"},
      {"5", "walk.txt:1: a time (5) with no command after it"},
      {"1 stick 0 1\n0.5 stick 0 0", "walk.txt:2: time 0.5 comes before the line above's 1"},
      {"0 stick 1", "walk.txt:1: 'stick' takes two numbers (x y), found 1 word"},
      {"0 tap 1 2 3", "walk.txt:1: 'tap' takes two numbers (screen x y), found 3 words"},
      {"0 stick up 1", "walk.txt:1: 'stick': 'up' is not a number"},
      {"0 stick 0 nan", "walk.txt:1: 'stick': 'nan' is not a number"},
      {"0 stick 1 1", "walk.txt:1: the stick (1, 1) reaches past full deflection: its length is 1.414, at most 1"},
      {"0 key Esc",
       "walk.txt:1: 'key': unknown key 'Esc' (the keys are W, A, S, D, Up, Down, Left, Right, Space, Escape, Enter)"},
      {"0 key", "walk.txt:1: 'key' takes one key name, found 0 words"},
      {"0 keyup Space", "walk.txt:1: 'keyup Space' but Space is not held (hold it with 'keydown Space')"},
      {"0 keydown Space\n1 key Space", "walk.txt:2: 'key Space' while Space is held since line 1"},
      {"0 move 10 10", "walk.txt:1: 'move' with no finger down (put one down with 'down x y')"},
      {"0 down 10 10\n1 up 10 10\n2 up 10 10", "walk.txt:3: 'up' with no finger down (put one down with 'down x y')"},
      {"0 down 10 10\n1 tap 20 20", "walk.txt:2: 'tap' while the finger put down on line 1 is still down"},
      {"1 end\n2 stick 0 0", "walk.txt:2: a line after 'end' (line 1)"},
      {"1 end now", "walk.txt:1: 'end' takes nothing after it, found 'now'"},
      {"1 unfocus 3", "walk.txt:1: 'unfocus' takes nothing after it, found '3'"},
      {"1.5f key Escape", "walk.txt:1: '1.5f' is not a frame: a frame is a whole number 0 or more followed by 'f' (60f)"},
      {"-2f key Escape", "walk.txt:1: '-2f' is not a frame: a frame is a whole number 0 or more followed by 'f' (60f)"},
      {"60f key Escape\n70f key Escape\n2 key Escape",
       "walk.txt:3: '2' counts seconds but the script counts frames (from line 1): use one or the other"},
      {"0.5 key Escape\n60f key Escape",
       "walk.txt:2: '60f' counts frames but the script counts seconds (from line 1): use one or the other"},
      {"60f key Escape\n30f key Escape", "walk.txt:2: frame 30 comes before the line above's 60"},
      // Comments and blank lines count as lines, so the number is the one an editor shows.
      {"# the start\n\n0 stick 0 1   # forward\n2 stick 0 2",
       "walk.txt:4: the stick (0, 2) reaches past full deflection: its length is 2.000, at most 1"},
      {"# nothing but a comment\n\n", "walk.txt: the script has no events (one a line: \"<seconds> <command> ...\")"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "walk.txt", error).has_value()) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(InputScriptTest, AScriptFileThatCannotBeReadIsNamed) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(InputScript::Load(dir.Path() / "missing.txt", error).has_value());
  EXPECT_EQ(error, (dir.Path() / "missing.txt").string() + ": cannot read the input script: no such file");
  EXPECT_FALSE(InputScript::Load(dir.Path(), error).has_value());
  EXPECT_EQ(error, dir.Path().string() + ": is a folder, not an input script");

  std::ofstream(dir.Path() / "bad.txt") << "0 stick 0 1\r\n1 stik 0 0\r\n";
  EXPECT_FALSE(InputScript::Load(dir.Path() / "bad.txt", error).has_value());
  EXPECT_EQ(error, (dir.Path() / "bad.txt").string() +
                       ":2: unknown command 'stik' (stick, tap, down, move, up, cancel, key, keydown, keyup, unfocus or end)");
}

// Events may share a time and keep their written order, as the down and move at 1.75 do, and
// positions may lie off the screen, such as x -20.
TEST(InputScriptTest, EveryCommandReadsBackAsItIsWritten) {
  // Windows line ends, tabs and trailing comments are all fine.
  const InputScript script = Read(
      "# a walk\r\n0\tstick 0.6 -0.8\r\n0.25 tap 270 480  # the button\r\n1 down 10.5 20\n1 move 30 40\n"
      "1.5 up 30 40\n1.75 down 5 5\n1.75 move -20 5\n1.8 cancel -20 5\n2 key Escape\n2 keydown W\n3 keyup W\n4 end\n");
  std::vector<std::string> lines;
  for (const InputScript::Event& e : script.Events()) {
    lines.push_back(std::to_string(e.line) + " " + InputScript::Describe(e));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"2 stick 0.6 -0.8", "3 tap 270 480", "4 down 10.5 20", "5 move 30 40",
                                             "6 up 30 40", "7 down 5 5", "8 move -20 5", "9 cancel -20 5",
                                             "10 key Escape", "11 keydown W", "12 keyup W", "13 end"}));
  // The duration is the time of the last event, here the end at 4 s.
  EXPECT_EQ(script.Duration(), 4.0);
}

/// A script played into a 1080 x 1920 screen with a 200 x 100 button in its middle (x 440..640,
/// y 910..1010), far from where the drags below start.
class InputScriptSourceTest : public test::SceneFixture {
 protected:
  // Centres the button on (540, 960). Its listener counts clicks, so a test can tell a touch the
  // UI took from one that went to the joystick.
  InputScriptSourceTest() {
    engine.GetScreen().SetSize(1080, 1920);
    engine::GameObject& canvas = Spawn("canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    engine::GameObject& buttonObject = Spawn("button", &canvas);
    auto& rect = buttonObject.AddComponent<engine::RectTransform>();
    rect.sizeDelta = Vec2(200, 100);
    rect.SetAnchoredPosition(Vec2(0));
    buttonObject.AddComponent<engine::Button>().onClick.AddListener([this] { ++clicks; });
  }

  // The next Step is the script's frame 0. The returned source can still be asked whether it has
  // finished once the script is over.
  engine::InputScriptSource& Play(const std::string& text) {
    return engine.Input().AddSource<engine::InputScriptSource>(Read(text));
  }
  Vec2 Move() { return engine.Input().Action("Move").ReadVector2(); }
  const engine::Keyboard& Keys() { return engine.Input().GetKeyboard(); }

  int clicks = 0;
};

TEST_F(InputScriptSourceTest, EachEventPlaysOnTheFrameOfItsTimeCountedFromTheScriptsFirstFrame) {
  Step(45);  // the game has run for a while: the script's clock starts when it is added
  auto& script = Play("0 stick 0 1\n0.5 stick -0.6 0.8\n1 key Escape\n1.5 keydown Space\n2 end\n");
  struct Seen {
    int frame;  // frames since the script was added, 60 a second
    Vec2 move;
    bool escapePressed;
    bool spaceDown;
  };
  // Entries sit on both sides of an event: at 60 frames a second 0.5 s is frame 30, so frame 29
  // must still show the old stick and frame 30 the new one.
  const Seen expected[] = {
      {0, {0, 1}, false, false},
      {29, {0, 1}, false, false},
      {30, {-0.6f, 0.8f}, false, false},
      {59, {-0.6f, 0.8f}, false, false},
      {60, {-0.6f, 0.8f}, true, false},
      {61, {-0.6f, 0.8f}, false, false},
      {89, {-0.6f, 0.8f}, false, false},
      {90, {-0.6f, 0.8f}, false, true},
      {119, {-0.6f, 0.8f}, false, true},
      // The script is over: the stick and the key it held are let go.
      {120, {0, 0}, false, false},
      {180, {0, 0}, false, false},
  };
  int frame = 0;
  for (const Seen& s : expected) {
    // Runs up to and including s.frame, then carries on from there for the next entry. As the
    // first Step is frame 0, seeing frame 30 takes 31 steps.
    for (; frame <= s.frame; ++frame) Step();
    EXPECT_EQ(Move(), s.move) << "frame " << s.frame;
    EXPECT_EQ(Keys().WasPressed(Key::Escape), s.escapePressed) << "frame " << s.frame;
    EXPECT_FALSE(Keys().IsDown(Key::Escape)) << "a key press is never seen held, frame " << s.frame;
    EXPECT_EQ(Keys().IsDown(Key::Space), s.spaceDown) << "frame " << s.frame;
  }
  EXPECT_TRUE(script.Finished());
}

// Counted in frames, an event plays on its frame at any frame rate: here 30 frames a second, where
// 60f is two seconds in.
TEST_F(InputScriptSourceTest, AScriptCountingFramesPlaysEachEventOnItsFrameWhateverTheFrameLength) {
  auto& script = engine.Input().AddSource<engine::InputScriptSource>(Read("0f stick 0 1\n60f key Escape\n61f unfocus\n"));
  const int lossesBefore = engine.Input().FocusLosses();
  // Frames 0 to 59 cover 2 s at this rate. A script that took 60f for 1 s would press Escape on
  // frame 30 and fail here.
  for (int frame = 0; frame < 60; ++frame) {
    engine.Step(1.0f / 30.0f);
    EXPECT_FALSE(Keys().WasPressed(Key::Escape)) << "frame " << frame;
  }
  engine.Step(1.0f / 30.0f);
  EXPECT_TRUE(Keys().WasPressed(Key::Escape)) << "frame 60";
  EXPECT_EQ(engine.Input().FocusLosses(), lossesBefore) << "not yet: frame 61";
  engine.Step(1.0f / 30.0f);
  EXPECT_EQ(engine.Input().FocusLosses(), lossesBefore + 1) << "the window lost focus on frame 61";
  // With no end command, the script is over once its last event has played.
  EXPECT_TRUE(script.Finished());
}

TEST_F(InputScriptSourceTest, TouchesGoToTheUiFirstAndToTheJoystickOtherwise) {
  // At 60 frames a second the tap at 0.1 s is frame 6, the first move at 0.6 s frame 36 and its
  // lift at 1 s frame 60. The tap hits the button's centre; both drags start outside it, so the
  // joystick takes them.
  Play(
      "0.1 tap 540 960\n0.5 down 200 300\n0.6 move 200 500\n1 up 200 500\n1.2 down 900 200\n1.3 move 700 200\n"
      "1.5 end\n");
  Step(6);  // frames 0..5: before the tap
  EXPECT_EQ(clicks, 0);
  Step();  // frame 6: 0.1 s
  EXPECT_EQ(clicks, 1) << "a tap on the button clicks it in its own frame";
  Advance(0.5);  // to frame 36: the finger pushes up from where it went down
  EXPECT_GT(Move().y, 0.9f);
  EXPECT_NEAR(Move().x, 0.0f, 1e-6f);
  Advance(0.5);  // past its lift at 1 s
  EXPECT_EQ(Move(), Vec2(0, 0));
  // Twelve frames on from frame 66 is frame 78, or 1.3 s, just as the finger moves from x 900 to
  // 700.
  Advance(0.2);  // the second drag pulls left ...
  EXPECT_LT(Move().x, -0.9f);
  // Eighteen more frames reach frame 96, past the end at frame 90; without the lift the stick
  // would stay pulled left.
  Advance(0.3);  // ... and the script ends with the finger still down: it is lifted
  EXPECT_EQ(Move(), Vec2(0, 0));
  EXPECT_EQ(clicks, 1) << "drags away from the button do not click it";
}

TEST_F(InputScriptSourceTest, KeysTheWindowPressesAreSeenForOneFrameEvenWhenLetGoBeforeIt) {
  engine::Keyboard& keys = engine.Input().GetKeyboard();
  // Both changes come before a frame runs, so the press has to be remembered until the next Step,
  // or a quick tap between two frames would be lost.
  keys.SetDown(Key::Enter, true);
  keys.SetDown(Key::Enter, false);
  Step();
  EXPECT_TRUE(keys.WasPressed(Key::Enter));
  Step();
  EXPECT_FALSE(keys.WasPressed(Key::Enter));
  // Presses again and lets one frame take it, so that the repeat below arrives while the key is
  // already down.
  keys.SetDown(Key::Enter, true);
  Step();
  keys.SetDown(Key::Enter, true);  // held: the backend's repeats are no new presses
  Step();
  EXPECT_FALSE(keys.WasPressed(Key::Enter));
  EXPECT_TRUE(keys.IsDown(Key::Enter));
}

}  // namespace
