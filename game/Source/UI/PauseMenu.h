#pragma once
/// The pause menu and its screens: Continue, Restart (asked once), Settings and the map of the
/// towns, drawn by the game's own UI over everything else. The game pauses from the HUD's pause
/// button, Escape, the controller's Start, or when the window loses focus (the page hidden); paused,
/// game time stands still (time scale 0: the crowd, income, game-time tweens and the car ride wait)
/// while the menu, which runs on real time, answers touch, mouse, keyboard and controller (a
/// FocusGroup per screen: arrows or the stick, Enter or A, Escape or B goes back).
///
/// The screens are built in code when the menu wakes, under the object's own canvas, and laid out
/// for portrait or landscape whenever the screen turns. The settings are read when the game starts
/// and applied at once; each change is stored and flushed on its own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Source/PlayerOptions.h"
#include "Source/UI/PauseMenuState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class FocusGroup;
class GameObject;
class RectTransform;
class Template;
class Text;
}  // namespace engine

namespace Source::UI {

class PauseMenu final : public engine::Component {
 public:
  /// The HUD's pause button.
  engine::Ref<engine::Button> pauseButton;

  /// One switch of the settings screen: a button that steps through `values` and shows the one set.
  struct Switch {
    std::string name;
    std::vector<std::string> values;
    std::function<int()> get;
    std::function<void(int)> set;
  };

  const PauseMenuState& State() const { return _state; }
  /// Presses an input of the menu's state machine and does what follows (time scale, restart, replay).
  void Press(PauseInput input);
  /// The town the map's REPLAY plays.
  void ReplayTown(int index);
  /// The player's stored options (joystick, shadows, quality), loaded when the game starts.
  PlayerOptions* Options() const { return _options.get(); }
  /// The object of a screen, shown while that screen is (null for PLAYING).
  engine::GameObject* ScreenObject(PauseScreen screen) const;
  /// The button of a screen whose label reads `label` (the town's name on the map), or null.
  engine::Button* ButtonLabelled(PauseScreen screen, const std::string& label) const;

  PauseMenu();
  ~PauseMenu() override;
  void Start() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  struct Screen;
  struct Town;

  void Build();
  Screen& AddScreen(PauseScreen id, const std::string& title);
  engine::Button& AddButton(Screen& screen, const std::string& label, std::function<void()> onClick);
  void BuildSettings(Screen& screen);
  void BuildMap(Screen& screen);
  void Show();
  void LayOut(bool landscape);
  void RefreshSettings();
  void RefreshMap();
  /// A town's name and reward from its level (null: not read yet, named by its place in the list).
  static void ReadTown(Town& town, const engine::Template* level, size_t index);
  void ApplyOptions();

  PauseMenuState _state;
  std::unique_ptr<PlayerOptions> _options;
  std::vector<Switch> _switches;
  std::vector<std::unique_ptr<Screen>> _screens;
  std::vector<Town> _towns;
  engine::Ref<engine::GameObject> _root;      // everything the menu draws, shown while paused
  engine::Ref<engine::Text> _confirmQuestion;  // "Restart this town?"
  int _lastFocusLosses = 0;
  bool _startHeld = false;
  int _laidOutAs = -1;  // 0 portrait, 1 landscape, -1 not yet
  int _replayIndex = -1;
  std::optional<float> _baseRadius;  // the input settings' joystick radius: the medium size
};

}  // namespace Source::UI
