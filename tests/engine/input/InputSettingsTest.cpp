/*
 * Checks that input settings load from a JSON file, that a missing file is no error, and that a
 * bad value is refused with its exact place and reason. The tests write files into a temporary
 * directory and load them through an AssetDatabase rooted there; one also reads the game's own
 * assets. Every load returns a Result, so Ok is checked before the value or the error is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSettings.h"
#include "support/TempDir.h"

namespace {

using engine::InputSettings;

class InputSettingsTest : public ::testing::Test {
 protected:
  engine::Result<std::shared_ptr<InputSettings>> LoadFields(const std::string& fields) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. Each call overwrites the previous file.
    std::ofstream(dir / "input.json") << R"({"type": "InputSettings", "fields": )" << fields << "}";
    // A database of its own for each call keeps one load from affecting the next. The returned
    // shared pointer keeps the settings alive after the database is gone.
    engine::AssetDatabase db(dir.Path());
    return db.LoadAsset<InputSettings>("input.json");
  }
  test::TempDir dir;
};

TEST_F(InputSettingsTest, EveryFieldLoadsFromTheFile) {
  // The three numbers differ from one another, so a key tied to the wrong member would show.
  auto r = LoadFields(R"({"joystickRadius": 0.2, "joystickDeadZone": 0.25, "gamepadDeadZone": 0.3,
                         "keyboardEnabled": false, "gamepadEnabled": false, "touchJoystickEnabled": false})");
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  const InputSettings& s = *r.Value();
  EXPECT_FLOAT_EQ(s.joystickRadius, 0.2f);
  EXPECT_FLOAT_EQ(s.joystickDeadZone, 0.25f);
  EXPECT_FLOAT_EQ(s.gamepadDeadZone, 0.3f);
  EXPECT_FALSE(s.keyboardEnabled);
  EXPECT_FALSE(s.gamepadEnabled);
  EXPECT_FALSE(s.touchJoystickEnabled);
}

TEST_F(InputSettingsTest, TheAppLoadsTheFileOnlyWhenThereIsOne) {
  engine::AssetDatabase shipped(TRADESFOLK_ASSETS);
  auto r = InputSettings::LoadIfPresent(shipped);
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  // Ok alone does not mean a file was found: the value is a pointer, and it is null when there is
  // none.
  EXPECT_TRUE(r.Value()) << "the game ships " << InputSettings::kDefaultPath;

  engine::AssetDatabase empty(dir.Path());
  auto none = InputSettings::LoadIfPresent(empty);
  ASSERT_TRUE(none.Ok()) << none.Error().ToString();
  EXPECT_FALSE(none.Value()) << "no file: the defaults";

  // Opening an output stream does not create missing directories, so this has to come first.
  std::filesystem::create_directories(dir / "settings");
  std::ofstream(dir / "settings/input.json") << R"({"type": "InputSettings", "fields": {"joystickRadius": -1}})";
  // The same database as before now finds the file, although it was written after the database was
  // built.
  auto bad = InputSettings::LoadIfPresent(empty);
  ASSERT_FALSE(bad.Ok()) << "a bad file is an error, not the defaults";
  EXPECT_EQ(bad.Error().jsonPath, "$.fields.joystickRadius");
}

TEST_F(InputSettingsTest, ABadFieldIsNamedInTheError) {
  struct Case {
    std::string fields;
    std::string error;
  };
  // The rows probe the limits: a radius of 0 is out but 1 is allowed, while a dead zone may be 0
  // but not 1, which would leave no travel to rescale.
  const Case cases[] = {
      {R"({"joystickRadius": 0})",
       "input.json: $.fields.joystickRadius: expected a fraction in (0, 1] of the screen's shorter side, found 0"},
      {R"({"joystickRadius": 1.5})",
       "input.json: $.fields.joystickRadius: expected a fraction in (0, 1] of the screen's shorter side, found 1.5"},
      {R"({"joystickDeadZone": 1})", "input.json: $.fields.joystickDeadZone: expected a fraction in [0, 1), found 1"},
      {R"({"gamepadDeadZone": -0.1})",
       "input.json: $.fields.gamepadDeadZone: expected a fraction in [0, 1), found -0.1"},
      {R"({"keyboardEnabled": "yes"})", "input.json: $.fields.keyboardEnabled: expected true or false, found a string"},
  };
  for (const Case& c : cases) {
    auto r = LoadFields(c.fields);
    // Must stop the test when the load succeeds, because reading the error of a good result is
    // itself an assert.
    ASSERT_FALSE(r.Ok()) << c.fields;
    EXPECT_EQ(r.Error().ToString(), c.error);
  }
}

}  // namespace
