/*
 * Builds the pause screens in code and drives them from one state object. Start loads the options,
 * reads the towns, builds the screens, applies the options and shows the current screen. From then
 * on, buttons, keys and the gamepad feed inputs to Press, which asks the state for the new screen
 * and an effect, carries the effect out on the game controller, sets the time scale and shows the
 * screen. Update lays the cards out again when the orientation flips, watches for pause inputs and
 * moves the focus rings. Buttons are addressed by index throughout, so the order in which they are
 * added matters.
 */
#include "Source/UI/PauseMenu.h"

#include <fmt/format.h>

#include <algorithm>

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/PlayerSettings.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/input/InputSettings.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::PauseMenu, "PauseMenu")

namespace Source::UI {

using engine::Color;
using engine::Vec2;
using Controllers::GameController;

namespace {

// The look, in canvas units (a 540 × 960 phone's points; see CanvasScaler).
constexpr Color kBackdrop{0.08f, 0.08f, 0.14f, 0.6f};
constexpr Color kCard{1.0f, 1.0f, 1.0f, 0.96f};
constexpr Color kInk{0.23f, 0.23f, 0.29f, 1.0f};
constexpr Color kFaintInk{0.45f, 0.45f, 0.52f, 1.0f};
constexpr Color kButton{0.93f, 0.93f, 0.96f, 1.0f};
constexpr Color kMainButton{1.0f, 0.78f, 0.24f, 1.0f};
constexpr Color kWonTown{0.8f, 0.93f, 0.75f, 1.0f};
constexpr Color kLockedTown{0.86f, 0.86f, 0.89f, 1.0f};
constexpr Color kFocusRing{0.23f, 0.48f, 1.0f, 1.0f};
constexpr Color kPathDot{1.0f, 1.0f, 1.0f, 0.85f};
constexpr float kCardPadding = 28.0f;
constexpr float kTitleHeight = 64.0f;
constexpr float kGap = 14.0f;
constexpr float kFocusRingWidth = 5.0f;
// BuildMap makes this many dots per gap and LayOut divides a dot's running number by it to find
// its gap, so both must use the same value.
constexpr int kDotsBetweenTowns = 3;

// The RectTransform is added here because Place and Fill use it without checking for null.
engine::GameObject& Element(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
  o.AddComponent<engine::RectTransform>();
  return o;
}

/// Centres the element on its parent's centre at `offset`, `size` large.
void Place(engine::GameObject& o, const Vec2& size, const Vec2& offset) {
  auto* rt = o.GetComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.5f);
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(offset);
}

/// Fills the parent, less `inset` on every side.
void Fill(engine::GameObject& o, float inset = 0.0f) {
  auto* rt = o.GetComponent<engine::RectTransform>();
  rt->anchorMin = Vec2(0.0f);
  rt->anchorMax = Vec2(1.0f);
  rt->pivot = Vec2(0.5f);
  // With the anchors at the parent's corners, the size is a difference from the parent's: an inset
  // of 16 makes the element 32 smaller each way.
  rt->sizeDelta = Vec2(-2.0f * inset);
  rt->SetAnchoredPosition(Vec2(0.0f));
}

engine::Image& Panel(engine::GameObject& o, const Color& color, float cornerRadius, bool blocks) {
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  // Only a blocking panel takes touches. Decorations such as focus rings and path dots pass false,
  // so that they don't catch a press meant for a button.
  image.raycastTarget = blocks;
  return image;
}

engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    const Color& color) {
  engine::GameObject& o = Element(parent, name);
  Fill(o);
  auto& label = o.AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.outlineWidth = 0.0f;
  label.wordWrap = false;
  label.bestFit = true;
  // A long text may shrink to 70 % of its size to fit on its one line: a 44 title goes down to
  // 30.8 at the least.
  label.minFontSize = fontSize * 0.7f;
  label.alignment = engine::TextAlignment::MiddleCenter;
  return label;
}

}  // namespace

// One built screen. The lists of buttons, rings and labels run in parallel: AddButton appends to
// all three, and other methods use one index across them.
struct PauseMenu::Screen {
  PauseScreen id = PauseScreen::MENU;
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::FocusGroup> focus;
  std::vector<engine::Ref<engine::Button>> buttons;
  std::vector<engine::Ref<engine::GameObject>> rings;  // the focus ring behind each button
  std::vector<engine::Ref<engine::Text>> labels;       // each button's first label
  bool hasBack = false;  // the last button is Back, set apart under the others
};

// What the map knows of one level, in the order of the settings' level list. The position in the
// list is also the level index that a replay is started with.
struct PauseMenu::Town {
  std::string name;
  int reward = 0;
  // Whether its level's file was read: a level not played yet is read when the map first shows it.
  bool read = false;
  // Set when loading the level failed: the map then shows the town as closed whatever the player's
  // progress.
  bool broken = false;
  engine::Ref<engine::Text> status;
  engine::Ref<engine::Image> look;
};

void PauseMenu::ReadTown(Town& town, const engine::Template* level, size_t index) {
  town.read = level != nullptr;
  if (level) {
    for (const engine::TemplateComponent& c : level->RootComponents()) {
      if (!c.type || !c.type->IsA<Level>()) continue;
      town.name = c.StringField("levelName").value_or("");
      town.reward = static_cast<int>(c.IntegerField("rewardMoney").value_or(0));
    }
  }
  // Also covers a level whose own name is empty or absent: index 2 becomes "Town 3".
  if (town.name.empty()) town.name = fmt::format("Town {}", index + 1);
}

// Defined here rather than in the class, because destroying the lists of screens and towns needs
// the complete Screen and Town types above.
PauseMenu::PauseMenu() = default;
PauseMenu::~PauseMenu() = default;

void PauseMenu::Reflect(engine::FieldVisitor& v) { v.Field("pauseButton", pauseButton); }

void PauseMenu::Start() {
  engine::Engine& e = GetEngine();
  _options = std::make_unique<PlayerOptions>(PlayerOptions::Load(e.Preferences()));
  // Counting starts from the present value, so that a focus loss from before the menu started
  // doesn't pause the game in the first Update.
  _lastFocusLosses = e.Input().FocusLosses();
  if (auto* settings = GameController::GetGameSettings(e)) {
    for (const auto& level : settings->levelsList) {
      Town town;
      // The list's size before the push is the index of the town being read.
      ReadTown(town, level.Get(), _towns.size());
      _towns.push_back(std::move(town));
    }
  }
  // The towns must be in place by now, since BuildMap makes one button for each.
  Build();
  ApplyOptions();
  // The listeners look the menu up through the Ref when they are called, and do nothing if it
  // gives null.
  const engine::Ref<PauseMenu> self(this);
  if (pauseButton) {
    pauseButton->onClick.AddListener([self] {
      if (PauseMenu* menu = self.Get()) menu->Press(PauseInput::PAUSE);
    });
  }
  if (GameController* game = GameController::Instance(e)) {
    game->onReplayEnded.AddListener([self] {
      if (PauseMenu* menu = self.Get()) menu->Press(PauseInput::SHOW_MAP);
    });
  }
  Show();
}

// Makes a full-size screen with a card and a focus group. The card gets its size only in LayOut,
// which depends on the buttons added later. The returned reference stays valid while more screens
// are added, because the list holds pointers to them.
PauseMenu::Screen& PauseMenu::AddScreen(PauseScreen id, const std::string& title) {
  auto screen = std::make_unique<Screen>();
  screen->id = id;
  engine::GameObject& object = Element(*_root, fmt::format("Screen {}", static_cast<int>(id)));
  Fill(object);
  engine::GameObject& card = Element(object, "Card");
  Panel(card, kCard, 28.0f, true);
  // A screen without a title gets no row for one. LayOut reserves the title's height by screen id,
  // so the two must agree on which screens have a title.
  if (!title.empty()) {
    engine::GameObject& titleRow = Element(card, "Title");
    auto* rt = titleRow.GetComponent<engine::RectTransform>();
    rt->anchorMin = Vec2(0.0f, 1.0f);
    rt->anchorMax = Vec2(1.0f, 1.0f);
    rt->pivot = Vec2(0.5f, 1.0f);
    rt->sizeDelta = Vec2(-2.0f * kCardPadding, kTitleHeight);
    rt->SetAnchoredPosition(Vec2(0.0f, -kCardPadding * 0.6f));
    Label(titleRow, "Text", title, 44.0f, kInk);
  }
  auto& focus = object.AddComponent<engine::FocusGroup>();
  const engine::Ref<PauseMenu> self(this);
  focus.onBack.AddListener([self] {
    if (PauseMenu* menu = self.Get()) menu->Press(PauseInput::BACK);
  });
  screen->object = engine::Ref<engine::GameObject>(&object);
  screen->card = engine::Ref<engine::GameObject>(&card);
  screen->focus = engine::Ref<engine::FocusGroup>(&focus);
  _screens.push_back(std::move(screen));
  return *_screens.back();
}

// Appends a button to the screen's card and to its focus group. LayOut places buttons in the order
// of these calls, and Back has to be added last on a screen that sets hasBack.
engine::Button& PauseMenu::AddButton(Screen& screen, const std::string& label, std::function<void()> onClick) {
  // The ring is made before the button so that it lies behind it, with only its wider rim showing.
  // It starts hidden, and Update turns it on with the focus.
  engine::GameObject& ring = Element(*screen.card, label + " focus");
  Panel(ring, kFocusRing, 30.0f, false);
  ring.SetActive(false);
  engine::GameObject& o = Element(*screen.card, label);
  Panel(o, kButton, 24.0f, true);
  auto& button = o.AddComponent<engine::Button>();
  button.highlightedColor = Color(1.0f, 0.97f, 0.85f, 1.0f);
  button.pressedColor = Color(0.85f, 0.85f, 0.85f, 1.0f);
  button.onClick.AddListener(std::move(onClick));
  engine::Text& text = Label(o, "Label", label, 32.0f, kInk);
  screen.buttons.emplace_back(&button);
  screen.rings.emplace_back(&ring);
  screen.labels.emplace_back(&text);
  screen.focus->buttons.emplace_back(&button);
  return button;
}

void PauseMenu::Build() {
  engine::GameObject& self = GetGameObject();
  engine::GameObject& root = Element(self, "Pause screens");
  Fill(root);
  Panel(root, kBackdrop, 0.0f, true);  // takes every touch: nothing under the menu is played
  // Set before the first AddScreen, which hangs its screen under this root.
  _root = engine::Ref<engine::GameObject>(&root);
  const engine::Ref<PauseMenu> me(this);
  // Makes a click handler that sends one fixed input, so that these buttons go through Press like
  // keys and gamepad do.
  const auto press = [me](PauseInput input) {
    return [me, input] {
      if (PauseMenu* menu = me.Get()) menu->Press(input);
    };
  };

  Screen& menu = AddScreen(PauseScreen::MENU, "Paused");
  AddButton(menu, "Continue", press(PauseInput::CONTINUE)).GetGameObject().GetComponent<engine::Image>()->color =
      kMainButton;
  AddButton(menu, "Restart", press(PauseInput::RESTART));
  AddButton(menu, "Settings", press(PauseInput::SETTINGS));
  AddButton(menu, "Map", press(PauseInput::MAP));

  Screen& confirm = AddScreen(PauseScreen::CONFIRM_RESTART, "");
  // The question has a row of its own in place of a title. LayOut finds that row again as the
  // text's parent.
  engine::GameObject& question = Element(*confirm.card, "Question");
  _confirmQuestion = engine::Ref<engine::Text>(&Label(question, "Text", "Restart this town?", 38.0f, kInk));
  AddButton(confirm, "Yes", press(PauseInput::YES));
  AddButton(confirm, "No", press(PauseInput::NO));

  Screen& settings = AddScreen(PauseScreen::SETTINGS, "Settings");
  BuildSettings(settings);
  Screen& map = AddScreen(PauseScreen::MAP, "Towns");
  BuildMap(map);
}

void PauseMenu::BuildSettings(Screen& screen) {
  using Option = PlayerOptions::Option;
  // The name and the words are filled in by the caller. An option's stored integer is the index
  // into its words, so the words must stand in the order of the option's values. A change is
  // stored and applied at once.
  const auto option = [this](Option o) {
    return Switch{"", {}, [this, o] { return _options->Get(o); },
                  [this, o](int v) {
                    _options->Set(o, v);
                    ApplyOptions();
                  }};
  };
  Switch side = option(Option::JOYSTICK_SIDE);
  side.name = "Joystick";
  side.values = {"Either side", "Left thumb", "Right thumb"};
  Switch size = option(Option::JOYSTICK_SIZE);
  size.name = "Joystick size";
  size.values = {"Small", "Medium", "Large"};
  Switch shadows = option(Option::SHADOWS_ON);
  shadows.name = "Shadows";
  shadows.values = {"Off", "On"};
  Switch quality = option(Option::QUALITY);
  quality.name = "Quality";
  quality.values = {"Low", "High"};
  // Sound, music and vibration belong to the game's feedback settings, kept under their own keys
  // (a game run without its feedback, as some tests are, has no such switches).
  Feedback::GameFeedback& feedbackService = Feedback::GameFeedback::Of(GetEngine());
  if (feedbackService.Started()) {
    // The handlers below keep a reference to these settings, so the settings must outlive the
    // buttons.
    PlayerSettings& feedback = feedbackService.Settings();
    const auto onOff = [](std::string name, std::function<bool()> get, std::function<void(bool)> set) {
      // Adapts a yes/no setting to the index form of a switch: 0 shows "Off" and 1 shows "On".
      return Switch{std::move(name), {"Off", "On"}, [get] { return get() ? 1 : 0; }, [set](int v) { set(v != 0); }};
    };
    _switches.push_back(onOff("Sound", [&feedback] { return feedback.SoundOn(); },
                              [&feedback](bool on) { feedback.SetSoundOn(on); }));
    _switches.push_back(onOff("Music", [&feedback] { return feedback.MusicOn(); },
                              [&feedback](bool on) { feedback.SetMusicOn(on); }));
    _switches.push_back(onOff("Vibration", [&feedback] { return feedback.HapticsOn(); },
                              [&feedback](bool on) { feedback.SetHapticsOn(on); }));
  }
  // The order of these additions is the order of the buttons on screen. Without feedback the
  // joystick side comes first.
  _switches.push_back(side);
  _switches.push_back(size);
  _switches.push_back(shadows);
  _switches.push_back(quality);
  for (size_t i = 0; i < _switches.size(); ++i) {
    AddButton(screen, _switches[i].name, [this, i] {
      const Switch& s = _switches[i];
      // Steps to the next value and wraps after the last: with three values, 2 goes to (2 + 1) % 3
      // = 0.
      s.set((s.get() + 1) % static_cast<int>(s.values.size()));
      RefreshSettings();
    });
  }
  const engine::Ref<PauseMenu> me(this);
  AddButton(screen, "Back", [me] {
    if (PauseMenu* menu = me.Get()) menu->Press(PauseInput::BACK);
  });
  // Tells LayOut to keep the button just added out of the grid and put it at the card's bottom.
  screen.hasBack = true;
}

void PauseMenu::BuildMap(Screen& screen) {
  // The path first, under the towns.
  for (size_t i = 0; i + 1 < _towns.size(); ++i) {
    for (int d = 0; d < kDotsBetweenTowns; ++d) {
      // LayOut recognises the dots by the "Path " prefix and counts them in the order made here,
      // gap by gap. Three towns have two gaps and so six dots.
      engine::GameObject& dot = Element(*screen.card, fmt::format("Path {}.{}", i, d));
      Panel(dot, kFaintInk, 6.0f, false);
    }
  }
  for (size_t i = 0; i < _towns.size(); ++i) {
    engine::Button& button = AddButton(screen, _towns[i].name, [this, i] { ReplayTown(static_cast<int>(i)); });
    engine::GameObject& o = button.GetGameObject();
    // A locked town is drawn in its own grey, whole: the path behind must not show through it.
    button.disabledColor = Color::White();
    // The name above, what the town is to the player below.
    auto* name = screen.labels.back().Get();
    auto* nameRect = name->GetGameObject().GetComponent<engine::RectTransform>();
    // The name is centred in the upper 55 % of the button and the status in the lower half. The
    // -16 in both widths leaves 8 units free at each side.
    nameRect->anchorMin = Vec2(0.0f, 0.45f);
    nameRect->sizeDelta = Vec2(-16.0f, 0.0f);
    name->fontSize = 28.0f;
    name->minFontSize = 18.0f;
    engine::Text& status = Label(o, "Status", "", 22.0f, kFaintInk);
    auto* statusRect = status.GetGameObject().GetComponent<engine::RectTransform>();
    statusRect->anchorMax = Vec2(1.0f, 0.5f);
    statusRect->sizeDelta = Vec2(-16.0f, 0.0f);
    // Kept so that RefreshMap can change the words and the colour without searching the button's
    // children.
    _towns[i].status = engine::Ref<engine::Text>(&status);
    _towns[i].look = engine::Ref<engine::Image>(o.GetComponent<engine::Image>());
  }
  const engine::Ref<PauseMenu> me(this);
  AddButton(screen, "Back", [me] {
    if (PauseMenu* menu = me.Get()) menu->Press(PauseInput::BACK);
  });
  screen.hasBack = true;
}

// Acts on a tap on a town. The stored level is the index of the town still to be won: lower ones
// are replayed, that one is returned to, and higher ones do nothing.
void PauseMenu::ReplayTown(int index) {
  GameController* game = GameController::Instance(GetEngine());
  if (!game || !game->GetPlayerProfile()) return;
  const int stored = std::max(game->GetPlayerProfile()->GameLevel(), 0);
  if (index < stored) {
    // Set before Press, which reads it while it carries out the replay effect.
    _replayIndex = index;
    Press(PauseInput::REPLAY);
  } else if (index == stored) {
    // The town being won now: back to it (from a replay, it starts again where the stored level is).
    if (game->IsReplaying()) {
      // A negative index makes Press end the replay instead of starting another one.
      _replayIndex = -1;
      Press(PauseInput::REPLAY);
    } else {
      // Sent as two inputs, as if the player had pressed Back on the map and then Continue in the
      // menu.
      Press(PauseInput::BACK);
      Press(PauseInput::CONTINUE);
    }
  }
}

// The one place where inputs change the state. The screen from before is kept to tell whether the
// game has just stopped and whether another screen must be shown. Effects that need the game
// controller are skipped without one, but the state still moves on.
void PauseMenu::Press(PauseInput input) {
  engine::Engine& e = GetEngine();
  const PauseScreen before = _state.Screen();
  const PauseEffect effect = _state.Apply(input);
  GameController* game = GameController::Instance(e);
  if (effect == PauseEffect::RESTART_TOWN && game) game->RestartLVL();
  if (effect == PauseEffect::REPLAY_TOWN && game) {
    if (_replayIndex >= 0) {
      game->ReplayLevel(_replayIndex);
    } else {
      game->EndReplay();
    }
  }
  if (before == PauseScreen::PLAYING && _state.Paused()) {
    // A finger on the joystick when the game stops would walk the leader on when it goes on.
    if (engine::FloatingJoystick* stick = e.Input().Joystick()) stick->Release();
  }
  // Set on every input, whether or not the screen changed, so that the game's speed follows the
  // paused state.
  e.GetTime().SetTimeScale(_state.Paused() ? 0.0f : 1.0f);
  if (before != _state.Screen()) Show();
}

engine::GameObject* PauseMenu::ScreenObject(PauseScreen id) const {
  for (const auto& s : _screens) {
    if (s->id == id) return s->object.Get();
  }
  return nullptr;
}

engine::Button* PauseMenu::ButtonLabelled(PauseScreen id, const std::string& label) const {
  for (const auto& s : _screens) {
    if (s->id != id) continue;
    for (size_t i = 0; i < s->buttons.size(); ++i) {
      // Compares with the text shown at the moment, not the name given at building: once the
      // settings have been refreshed, a switch is found as "Sound: On" rather than "Sound".
      if (s->labels[i] && s->labels[i]->text == label) return s->buttons[i].Get();
    }
  }
  return nullptr;
}

// Brings the objects in line with the state. The settings and the map are refreshed before their
// screen is turned on, so that it appears with current values. While the game is played the root
// is off, which hides the backdrop and stops it taking touches.
void PauseMenu::Show() {
  if (!_root) return;
  _root->SetActive(_state.Paused());
  if (_state.Screen() == PauseScreen::SETTINGS) RefreshSettings();
  if (_state.Screen() == PauseScreen::MAP) RefreshMap();
  for (const auto& s : _screens) {
    if (s->object) s->object->SetActive(s->id == _state.Screen());
  }
}

void PauseMenu::RefreshSettings() {
  for (const auto& s : _screens) {
    if (s->id != PauseScreen::SETTINGS) continue;
    // The switches own the first labels of the screen, in the same order. Back comes after them,
    // so its label is left alone.
    for (size_t i = 0; i < _switches.size() && i < s->labels.size(); ++i) {
      const Switch& sw = _switches[i];
      // A stored value outside the list still gives a word: 7 with three values shows the last,
      // and -1 the first.
      const int value = std::clamp(sw.get(), 0, static_cast<int>(sw.values.size()) - 1);
      if (s->labels[i]) s->labels[i]->SetText(sw.name + ": " + sw.values[static_cast<size_t>(value)]);
    }
  }
}

// Brings the town buttons up to date with the player's progress. Button i belongs to town i
// because BuildMap adds the towns first and Back after them.
void PauseMenu::RefreshMap() {
  GameController* game = GameController::Instance(GetEngine());
  if (!game || !game->GetPlayerProfile()) return;
  // A negative stored level counts as 0, so that the first town is the one to win.
  const int stored = std::max(game->GetPlayerProfile()->GameLevel(), 0);
  const int played = game->PlayedLevel();
  const Screen* map = nullptr;
  for (const auto& s : _screens) {
    if (s->id == PauseScreen::MAP) map = s.get();
  }
  if (!map) return;
  const auto* settings = GameController::GetGameSettings(GetEngine());
  for (size_t i = 0; i < _towns.size(); ++i) {
    const int index = static_cast<int>(i);
    Town& town = _towns[i];
    if (!town.read && settings && i < settings->levelsList.size()) {
      // The towns not played yet are read now, once: their names and rewards are in their files.
      auto level = settings->levelsList[i].Load();
      if (level) {
        ReadTown(town, level.Value(), i);
        if (map->labels[i]) map->labels[i]->SetText(town.name);
        if (engine::Button* b = map->buttons[i].Get()) b->GetGameObject().SetName(town.name);
      } else {
        engine::Log::Error(fmt::format("PauseMenu: town {} cannot be opened: {}", index + 1, level.Error().ToString()));
        // Marked as read as well, so that a failed level is not loaded and logged again each time
        // the map is shown.
        town.read = town.broken = true;
      }
    }
    std::string status;
    Color look = kButton;
    bool open = true;
    // With a stored level of 2, towns 0 and 1 are won, town 2 is the current one, and those from 3
    // on are locked.
    if (index < stored) {
      status = fmt::format("Won  {}$", town.reward);
      look = kWonTown;
    } else if (index == stored) {
      status = "Now";
      look = kMainButton;
    } else {
      status = "Locked";
      look = kLockedTown;
      open = false;
    }
    // Changes the words only: a won town being replayed keeps its won colour and can still be
    // pressed.
    if (index == played && game->IsReplaying()) status = "Playing again";
    // Comes last so that it overrides the progress and the replay text: a level that cannot be
    // loaded must not be started.
    if (town.broken) {
      status = "Cannot open";
      look = kLockedTown;
      open = false;
    }
    if (town.status) town.status->SetText(status);
    if (town.look) town.look->color = look;
    if (engine::Button* b = map->buttons[i].Get()) b->interactable = open;
    if (map->labels[i]) map->labels[i]->color = open ? kInk : kFaintInk;
  }
}

void PauseMenu::ApplyOptions() {
  engine::Engine& e = GetEngine();
  using Option = PlayerOptions::Option;
  // Works on a copy of the current settings, so that whatever the options don't cover is carried
  // over unchanged, and then installs the copy as a whole.
  auto input = std::make_shared<engine::InputSettings>(e.Input().Settings());
  // The medium size is the one the input settings give; small and large a fifth less and more.
  if (!_baseRadius) _baseRadius = input->joystickRadius;
  const float sizes[] = {0.8f, 1.0f, 1.25f};
  // Always scaled from the remembered base, since the current settings already hold an earlier
  // choice. From a base of 100 the sizes are 80, 100 and 125; scaling the current value would turn
  // a second "Small" into 64.
  input->joystickRadius = *_baseRadius * sizes[_options->Get(Option::JOYSTICK_SIZE)];
  switch (_options->Get(Option::JOYSTICK_SIDE)) {
    case PlayerOptions::LEFT_SIDE: input->joystickAreaLeft = 0.0f, input->joystickAreaRight = 0.5f; break;
    case PlayerOptions::RIGHT_SIDE: input->joystickAreaLeft = 0.5f, input->joystickAreaRight = 1.0f; break;
    default: input->joystickAreaLeft = 0.0f, input->joystickAreaRight = 1.0f; break;
  }
  e.Input().SetSettings(input);
  // These take effect through the engine's own settings, separately from the input settings above.
  e.Settings().shadowsEnabled = _options->Get(Option::SHADOWS_ON) != 0;
  e.Settings().highQuality = _options->Get(Option::QUALITY) == PlayerOptions::HIGH;
}

// Sizes each card from its buttons and places them in a grid. Positions are offsets from the
// card's centre, with y growing upwards. For the menu's four buttons the grid is 4 × 76 + 3 × 14 =
// 346 high, so the card is 380 + 56 = 436 wide and 92 + 346 + 28 = 466 high, and the first
// button's centre is at y = 233 - 92 - 38 = 103.
void PauseMenu::LayOut(bool landscape) {
  for (const auto& s : _screens) {
    Screen& screen = *s;
    if (!screen.card) continue;
    const bool hasTitle = screen.id != PauseScreen::CONFIRM_RESTART;
    const size_t gridCount = screen.buttons.size() - (screen.hasBack ? 1 : 0);
    int columns = 1;
    Vec2 size(380.0f, 76.0f);
    float gap = kGap;
    float top = hasTitle ? kTitleHeight + kCardPadding : kCardPadding;
    bool snake = false;
    switch (screen.id) {
      case PauseScreen::MENU: break;
      case PauseScreen::CONFIRM_RESTART:
        columns = 2;
        size = Vec2(180.0f, 76.0f);
        // Leaves room for the question: its row is 70 high and starts 33 below the card's top,
        // which puts its lower edge 15 above the buttons.
        top = kCardPadding + 90.0f;
        break;
      case PauseScreen::SETTINGS:
        columns = landscape ? 2 : 1;
        size = Vec2(landscape ? 360.0f : 420.0f, landscape ? 62.0f : 70.0f);
        gap = landscape ? 10.0f : kGap;
        break;
      case PauseScreen::MAP:
        columns = landscape ? 4 : 1;
        size = landscape ? Vec2(210.0f, 96.0f) : Vec2(300.0f, 80.0f);
        gap = landscape ? 22.0f : 12.0f;
        snake = true;
        break;
      default: break;
    }
    // On the portrait map the towns go down a winding path; in landscape they snake in rows.
    const float wiggle = (screen.id == PauseScreen::MAP && !landscape) ? 56.0f : 0.0f;
    // Rounds up so that a part-filled row counts: five towns in four columns take (5 + 3) / 4 = 2
    // rows.
    const int rows = static_cast<int>((gridCount + columns - 1) / columns);
    // The winding path shifts buttons both ways, so its width is reserved twice: 300 + 2 × 56 =
    // 412 on the portrait map.
    const float gridWidth = columns * size.x + (columns - 1) * gap + 2.0f * wiggle;
    const float gridHeight = rows * size.y + (rows - 1) * gap;
    // The 0.9 is the Back button's height factor used again below. The rest, one and a half gaps,
    // sets it apart from the grid.
    const float backHeight = screen.hasBack ? size.y * 0.9f + gap * 1.5f : 0.0f;
    const Vec2 cardSize(std::max(gridWidth, 300.0f) + 2.0f * kCardPadding,
                        top + gridHeight + backHeight + kCardPadding);
    Place(*screen.card, cardSize, Vec2(0.0f));
    if (screen.id == PauseScreen::CONFIRM_RESTART) {
      if (auto* q = _confirmQuestion.Get()) {
        engine::GameObject& row = q->GetGameObject().GetTransform().Parent()->GetGameObject();
        Place(row, Vec2(cardSize.x - 2.0f * kCardPadding, 70.0f), Vec2(0.0f, cardSize.y * 0.5f - kCardPadding - 40.0f));
      }
    }
    std::vector<Vec2> centres;
    for (size_t i = 0; i < screen.buttons.size(); ++i) {
      engine::Button* b = screen.buttons[i].Get();
      if (!b) continue;
      Vec2 at, bsize = size;
      if (screen.hasBack && i + 1 == screen.buttons.size()) {
        bsize = Vec2(std::min(size.x, 300.0f), size.y * 0.9f);
        // Measured from the card's bottom edge, with the usual padding under the button, so it
        // doesn't depend on the number of rows.
        at = Vec2(0.0f, -cardSize.y * 0.5f + kCardPadding + bsize.y * 0.5f);
      } else {
        const int row = static_cast<int>(i) / columns;
        int column = static_cast<int>(i) % columns;
        // Every second row runs backwards, so that neighbours on the path stay next to each other:
        // with four columns, town index 4 lands in column 3, right under index 3, and index 7 in
        // column 0.
        if (snake && columns > 1 && row % 2 == 1) column = columns - 1 - column;
        const float x = -gridWidth * 0.5f + wiggle + size.x * 0.5f + column * (size.x + gap);
        const float y = cardSize.y * 0.5f - top - size.y * 0.5f - row * (size.y + gap);
        // Shifts the rows of the portrait map by -56, 56, -22.4 and 22.4 and then repeats, so that
        // the path winds unevenly. Elsewhere the shift is 0.
        at = Vec2(x + (wiggle > 0.0f ? (row % 2 == 0 ? -wiggle : wiggle) * (row % 4 < 2 ? 1.0f : 0.4f) : 0.0f), y);
        // Back is left out of the centres, so that the path ends at the last town.
        centres.push_back(at);
      }
      Place(b->GetGameObject(), bsize, at);
      if (engine::GameObject* ring = screen.rings[i].Get())
        Place(*ring, bsize + Vec2(2.0f * kFocusRingWidth), at);
    }
    // The focus group gets the same number of columns as the grid, which changes with the
    // orientation.
    screen.focus->columns = columns;
    if (screen.id == PauseScreen::MAP) {
      // The dots of the path between one town and the next.
      size_t dot = 0;
      for (engine::Transform* child : screen.card->GetTransform().Children()) {
        engine::GameObject& o = child->GetGameObject();
        if (o.Name().rfind("Path ", 0) != 0) continue;
        const size_t from = dot / kDotsBetweenTowns;
        // Spaces the dots evenly between two towns without touching either centre: dot 4 belongs
        // to gap 1 and stands at (1 + 1) / 4, halfway along.
        const float t = float(dot % kDotsBetweenTowns + 1) / float(kDotsBetweenTowns + 1);
        if (from + 1 < centres.size()) Place(o, Vec2(12.0f), centres[from] + (centres[from + 1] - centres[from]) * t);
        ++dot;
      }
    }
  }
}

void PauseMenu::Update() {
  engine::Engine& e = GetEngine();
  const engine::Screen& screen = e.GetScreen();
  // A square screen counts as portrait. The layout is redone only when this value changes, since
  // it depends on nothing else in the screen's size.
  const int landscape = screen.Width() > screen.Height() ? 1 : 0;
  if (landscape != _laidOutAs) {
    _laidOutAs = landscape;
    LayOut(landscape == 1);
  }
  engine::InputSystem& input = e.Input();
  const bool startDown = input.GetGamepad().IsDown(engine::GamepadButton::Start);
  // Only the frame in which Start goes down counts. A held button would otherwise pause and
  // continue by turns. The held state is recorded on every screen, so a press made elsewhere isn't
  // taken for a new one later.
  const bool startPressed = startDown && !_startHeld;
  _startHeld = startDown;
  const int focusLosses = input.FocusLosses();
  const bool focusLost = focusLosses != _lastFocusLosses;
  // Updated while paused too, so that a focus loss during the pause doesn't stop the game again
  // right after Continue.
  _lastFocusLosses = focusLosses;
  if (_state.Screen() == PauseScreen::PLAYING) {
    if (input.GetKeyboard().WasPressed(engine::Key::Escape) || startPressed || focusLost) Press(PauseInput::PAUSE);
  } else if (startPressed && _state.Screen() == PauseScreen::MENU) {
    Press(PauseInput::CONTINUE);
  }
  for (const auto& s : _screens) {
    if (s->id != _state.Screen()) continue;
    for (size_t i = 0; i < s->buttons.size(); ++i) {
      engine::Button* b = s->buttons[i].Get();
      // Follows the focus every frame on the current screen only. A ring whose button is gone is
      // turned off.
      if (engine::GameObject* ring = s->rings[i].Get()) ring->SetActive(b && b->IsFocused());
    }
  }
}

}  // namespace Source::UI
