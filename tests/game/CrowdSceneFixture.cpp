/*
 * Starts the game on a level generated as JSON text and lets a test overwrite the state of its
 * crowd. StartCrowdScene has to run first, because the other crowd helpers reach the controller
 * through the running game. Worker then builds records, and PlaceCrowd copies them into the crowd
 * and moves the characters to match.
 */
#include "CrowdSceneFixture.h"

#include <nlohmann/json.hpp>

#include "Source/CharacterView.h"
#include "Source/PlayerView.h"
#include "engine/assets/EnumInfo.h"

namespace test {

namespace {

// Builds the level template. Objects refer to each other by id, so the "ref" strings must match
// the ids given to the children.
std::string CrowdLevelText(const std::vector<std::pair<Source::Enums::EWorkerTypes, int>>& crowd) {
  nlohmann::json children = nlohmann::json::array();
  for (int i = 0; i < 3; ++i) {
    nlohmann::json links = nlohmann::json::array();
    // Links run both ways along the row: area 0 lists 1, area 1 lists 0 and 2, and area 2 lists 1.
    if (i > 0) links.push_back({{"ref", "area" + std::to_string(i - 1)}});
    if (i < 2) links.push_back({{"ref", "area" + std::to_string(i + 1)}});
    children.push_back({{"id", "area" + std::to_string(i)},
                        {"transform", {{"position", {i * 10, 0, 0}}}},
                        {"components", {{{"type", "BoundsData"}, {"fields", {{"Connections", links}}}}}}});
  }
  children.push_back({{"id", "start"}, {"transform", {{"position", {0, 0, 0}}}}});
  nlohmann::json spawn = nlohmann::json::array();
  for (const auto& [type, count] : crowd) spawn.push_back({{"type", engine::EnumName(type)}, {"count", count}});
  nlohmann::json level = {{"name", "Crowd scene"},
                          {"components",
                           {{{"type", "Level"},
                             {"fields",
                              {{"levelName", "Crowd scene"},
                               {"playerStartPoint", {{"ref", "start"}}},
                               {"crowdSpawnDescriptions", spawn},
                               {"startBounds", {{{"ref", "area0"}}}}}}}}},
                          {"children", children}};
  return level.dump();
}

}  // namespace

// A failed ASSERT leaves only this function; the calling test carries on unless it checks for the
// failure.
void CrowdSceneFixture::StartCrowdScene(const std::vector<std::pair<EWorkerTypes, int>>& crowd) {
  auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
  ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
  engine.Instantiate(*scene.Value());
  auto level = engine.Assets().LoadTemplateFromText("crowd-scene.json", CrowdLevelText(crowd));
  ASSERT_TRUE(level.Ok()) << level.Error().ToString();
  // Must come after the scene exists, since Game() is found through it, and before the first Step,
  // which starts the level.
  Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value())};
  Step();
}

engine::Transform& CrowdSceneFixture::Leader() { return Crowd().player->GetTransform(); }

// Repeats the spacing used in CrowdLevelText, so change both together. Area 2 spans x from 15 to
// 25 and z from -5 to 5.
Box CrowdSceneFixture::Area(int index) {
  return Box::FromCenterSize(engine::Vec3(10.0f * static_cast<float>(index), 0.0f, 0.0f), engine::Vec3(10, 0, 10));
}

CrowdSceneFixture::PointTransformData CrowdSceneFixture::Worker(EWorkerTypes type, EFollowState state,
                                                                engine::Vec3 position, int area) {
  PointTransformData r;
  r.Type = type;
  r.FollowState = state;
  r._currentPosition = position;
  // Current and target bounds are equal, so the worker begins inside the area it is heading for.
  r._currentBounds = r.TargetBounds = Area(area);
  r.Rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  r.FreeRideSpeed = 1.0f;
  return r;
}

void CrowdSceneFixture::PlaceCrowd(const std::vector<PointTransformData>& records) {
  // The loop below uses a record's index as its character's slot, so the counts have to agree.
  ASSERT_EQ(records.size(), Crowd()._characters.Count()) << "one record per character of the scene's crowd";
  Crowd().SetCrowdPoints(records);
  // Records and slots hold separate positions; setting only the records would leave the characters
  // standing where they were.
  for (size_t i = 0; i < records.size(); ++i) CharacterSlot(i).position = records[i].CurrentPosition();
}

// Returns a reference into the batch, which is how PlaceCrowd moves a character.
engine::InstanceBatch::Slot& CrowdSceneFixture::CharacterSlot(size_t index) {
  EXPECT_LT(index, Crowd()._characters.Count()) << "no character " << index;
  return Crowd()._characters.Slot(index);
}

}  // namespace test
