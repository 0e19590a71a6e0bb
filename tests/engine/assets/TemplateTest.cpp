/*
 * Checks how JSON templates and assets are loaded and turned into scene objects. A load gives
 * either a shared template or an error with the file, the JSON path and a message; Instantiate
 * then builds objects from the template, and frames run their Start. The good cases use the test
 * data through the fixture's engine, while those that need special files or limits write them to a
 * temporary folder and open a database on it. The last test follows ownership: templates may refer
 * to each other in a circle, yet must be freed with their database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestComponents.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

namespace {

using assets_test::Gadget;
using assets_test::Shape;
using assets_test::Widget;
using engine::Vec3;

class TemplateTest : public test::SceneFixture {
 protected:
  // Returns null when loading fails, so callers assert on the result before using it. The failure
  // is recorded with EXPECT because a fatal gtest assertion cannot be used in a function that
  // returns a value.
  std::shared_ptr<const engine::Template> Load(const std::string& path) {
    auto r = engine.Assets().LoadTemplate(path);
    EXPECT_TRUE(r.Ok()) << (r.Ok() ? "" : r.Error().ToString());
    return r.Ok() ? r.Value() : nullptr;
  }
};

TEST_F(TemplateTest, InstantiatingSetsEveryFieldAndWiresReferencesBeforeAwake) {
  auto t = Load("templates/widget.json");
  ASSERT_TRUE(t);
  auto& parent = Spawn("level");
  // The parent is passed in at creation, and the root keeps the local position from its file
  // beneath it.
  engine::GameObject& root = engine.Instantiate(*t, &parent.GetTransform());
  auto* w = root.GetComponent<Widget>();
  ASSERT_TRUE(w);
  EXPECT_EQ(root.Name(), "Workshop");
  EXPECT_EQ(root.LayerName(), "Player");
  EXPECT_EQ(root.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_FLOAT_EQ(root.GetTransform().LocalPosition().z, 3.0f);
  EXPECT_TRUE(w->flag);
  EXPECT_EQ(w->count, -7);
  EXPECT_FLOAT_EQ(w->ratio, 0.25f);
  EXPECT_EQ(w->label, "BUY {0}$");
  EXPECT_EQ(w->size2, engine::Vec2(3, 4));
  EXPECT_EQ(w->offset, Vec3(0.5f, 0, -0.5f));
  // The colour is stored as bytes, so 128 becomes 128 / 255, about 0.502, and not exactly a half.
  EXPECT_NEAR(w->tint.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(w->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(w->shape, Shape::SQUARE);
  ASSERT_EQ(w->demands.size(), 2u);
  EXPECT_EQ(w->demands[0].shape, Shape::CIRCLE);
  EXPECT_EQ(w->demands[0].count, 3);
  EXPECT_EQ(w->demands[1].count, 0) << "absent fields keep their defaults";
  EXPECT_EQ(w->numbers, (std::vector<int32_t>{1, 2, 3}));

  // References inside the file, to another template and to a shared asset.
  ASSERT_TRUE(w->anchor.Alive());
  EXPECT_EQ(w->anchor->Name(), "Spawn");
  // An inactive object can still be the target of a reference.
  EXPECT_FALSE(w->anchor->ActiveSelf());
  ASSERT_TRUE(w->gadget.Alive());
  EXPECT_EQ(w->gadget->GetGameObject().Name(), "Tool") << "an instance child takes its override";
  EXPECT_EQ(w->gadget->power, 3);
  EXPECT_FLOAT_EQ(w->gadget->GetTransform().LocalPosition().x, 5.0f);
  // The widget notes during its own Awake whether the gadget was there, because a check made after
  // Instantiate could not tell when the reference was wired.
  EXPECT_TRUE(w->awakeSawGadget) << "Awake runs with every reference in place";
  ASSERT_TRUE(w->nextStage);
  EXPECT_EQ(w->nextStage.Get()->Path(), "templates/gadget_stage2.json");
  ASSERT_TRUE(w->settings);
  EXPECT_FLOAT_EQ(w->settings->speed, 2.5f);
  ASSERT_EQ(w->settings->gadgets.size(), 2u);
  // Compares addresses: the widget and the settings asset name the same stage file and must get
  // one template object, not two equal ones.
  EXPECT_EQ(w->settings->gadgets[1].Get(), w->nextStage.Get()) << "one loaded template, shared";
  EXPECT_FALSE(root.GetComponent<engine::BoxCollider>()->Enabled());

  // A listener set up in the file stays when code rewires the event.
  w->onClick.RemoveAllListeners();
  // The code above has cleared the listeners, so the single click counted here can only come from
  // the one set up in the file.
  w->onClick.Invoke();
  EXPECT_EQ(w->clicks, 1);

  // Start runs before the first frame.
  EXPECT_EQ(w->gadget->starts, 0);
  Step();
  EXPECT_EQ(w->gadget->starts, 1);
}

TEST_F(TemplateTest, EachInstanceRefersToItsOwnObjects) {
  auto t = Load("templates/widget.json");
  ASSERT_TRUE(t);
  auto* a = engine.Instantiate(*t).GetComponent<Widget>();
  auto* b = engine.Instantiate(*t).GetComponent<Widget>();
  // References within a template are resolved anew for each instance; if they pointed into the
  // first copy, the second widget would drive the first one's gadget.
  EXPECT_NE(a->gadget.Get(), b->gadget.Get());
  EXPECT_TRUE(a->gadget->GetTransform().IsChildOf(a->GetTransform()));
  EXPECT_TRUE(b->gadget->GetTransform().IsChildOf(b->GetTransform()));
  // Assets are the opposite case: both instances share one settings object, so a change made
  // through one would be seen by the other.
  EXPECT_EQ(a->settings.Get(), b->settings.Get());
}

TEST_F(TemplateTest, AnInactiveRootStaysAsleepUntilActivated) {
  auto r =
      engine.Assets().LoadTemplateFromText("sleepy.json", R"({"active": false, "components": [{"type": "Gadget"}]})");
  ASSERT_TRUE(r.Ok()) << r.Error().ToString();
  auto& root = engine.Instantiate(*r.Value());
  EXPECT_FALSE(root.ActiveSelf());
  // Two frames, so that a Start merely put off by one frame would also be caught.
  Step(2);
  EXPECT_EQ(root.GetComponent<Gadget>()->starts, 0);
  root.SetActive(true);
  Step();
  // Activating the root does not lose the Start held back so far; it runs once, by the end of the
  // next frame.
  EXPECT_EQ(root.GetComponent<Gadget>()->starts, 1);
}

// One faulty template and where its error must point. The message is only a part of the real one,
// so wording around it may change without breaking the case.
struct BadCase {
  const char* label;
  std::string text;
  std::string path;     // expected JSON path
  std::string message;  // expected part of the message
};

// Builds a template whose "numbers" field holds arrays nested `levels` deep. The root object, the
// component list, the component and its fields add four more levels, so Deep(80) is 84 deep, over
// the limit of 64. The brackets balance, so depth is the only thing wrong with the text.
std::string Deep(int levels) {
  std::string s = R"({"name": "x", "components": [{"type": "Widget", "fields": {"numbers": )";
  for (int i = 0; i < levels; ++i) s += "[";
  for (int i = 0; i < levels; ++i) s += "]";
  return s + "}}]}";
}

TEST_F(TemplateTest, BadTemplatesGiveAnErrorNamingTheFilePathAndExpectation) {
  // Text that is not usable JSON, or is nested too deep, is reported at the root "$"; other errors
  // point at the value at fault, down to an element such as position[1]. An unknown key's path
  // ends in the misspelt key itself. When a child's template cannot be loaded, the error stays on
  // the child's "template" entry and carries the inner error in its message.
  const std::vector<BadCase> cases = {
      {"malformed", R"({"name": "x",, })", "$", "malformed JSON"},
      {"truncated", R"({"name": "x", "children": [)", "$", "malformed JSON"},
      {"duplicate key", R"({"name": "x", "name": "y"})", "$", "'name' appears twice"},
      {"not an object", R"([1, 2])", "$", "expected an object describing a scene object"},
      {"unknown node key", R"({"nmae": "x"})", "$.nmae", "unknown key 'nmae'"},
      {"unknown component", R"({"components": [{"type": "Wigdet"}]})", "$.components[0].type",
       "unknown component type 'Wigdet'"},
      {"unknown field", R"({"components": [{"type": "Widget", "fields": {"cuont": 1}}]})",
       "$.components[0].fields.cuont", "unknown field 'cuont' of Widget"},
      {"string for integer", R"({"components": [{"type": "Widget", "fields": {"count": "7"}}]})",
       "$.components[0].fields.count", "expected an integer, found a string"},
      {"fraction for integer", R"({"components": [{"type": "Widget", "fields": {"count": 1.5}}]})",
       "$.components[0].fields.count", "expected an integer"},
      {"integer out of range", R"({"components": [{"type": "Widget", "fields": {"count": 3000000000}}]})",
       "$.components[0].fields.count", "expected a 32-bit integer"},
      {"short vector", R"({"components": [{"type": "Widget", "fields": {"offset": [1, 2]}}]})",
       "$.components[0].fields.offset", "expected an array of 3 numbers, found an array of 2"},
      {"zero quaternion", R"({"components": [{"type": "Widget", "fields": {"turn": [0, 0, 0, 0]}}]})",
       "$.components[0].fields.turn", "expected a quaternion of non-zero length"},
      {"quaternion too long to normalise",
       R"({"components": [{"type": "Widget", "fields": {"turn": [1e30, 0, 0, 1e30]}}]})", "$.components[0].fields.turn",
       "expected a quaternion whose length fits a 32-bit float"},
      {"bad vector element", R"({"children": [{"transform": {"position": [1, "2", 3]}}]})",
       "$.children[0].transform.position[1]", "expected a number"},
      {"unknown enum name", R"({"components": [{"type": "Widget", "fields": {"shape": "OVAL"}}]})",
       "$.components[0].fields.shape", "expected one of NONE, CIRCLE, SQUARE"},
      {"bad list element", R"({"components": [{"type": "Widget", "fields": {"demands": [{"count": true}]}}]})",
       "$.components[0].fields.demands[0].count", "expected an integer"},
      {"unknown record field", R"({"components": [{"type": "Widget", "fields": {"demands": [{"cnt": 1}]}}]})",
       "$.components[0].fields.demands[0].cnt", "unknown field 'cnt'"},
      {"dangling reference", R"({"components": [{"type": "Widget", "fields": {"anchor": {"ref": "nowhere"}}}]})",
       "$.components[0].fields.anchor", "dangling reference: no object with id 'nowhere'"},
      {"reference without the component",
       R"({"id": "me", "components": [{"type": "Widget", "fields": {"gadget": {"ref": "me"}}}]})",
       "$.components[0].fields.gadget", "on object 'me', which has none"},
      {"duplicate id", R"({"id": "a", "children": [{"id": "a"}]})", "$.children[0].id", "duplicate id 'a'"},
      {"unknown layer", R"({"layer": "Plaeyr"})", "$.layer", "unknown layer 'Plaeyr'"},
      {"missing template file", R"({"children": [{"template": "templates/missing.json"}]})", "$.children[0].template",
       "cannot load template: templates/missing.json: $: cannot read file"},
      {"path outside the assets", R"({"children": [{"template": "../../etc/passwd"}]})", "$.children[0].template",
       "expected a relative path inside the assets folder"},
      {"absolute path", R"({"components": [{"type": "Widget", "fields": {"settings": {"asset": "/etc/passwd"}}}]})",
       "$.components[0].fields.settings", "relative path inside the assets folder"},
      {"template of the wrong kind",
       R"({"components": [{"type": "Widget", "fields": {"nextStage": {"template": "templates/widget.json"}}}]})",
       "$.components[0].fields.nextStage", "is not one"},
      {"asset of the wrong kind",
       R"({"components": [{"type": "Widget", "fields": {"settings": {"template": "templates/gadget.json"}}}]})",
       "$.components[0].fields.settings", "expected {\"asset\": \"path\"}"},
      {"unknown method",
       R"({"id": "w", "components": [{"type": "Widget", "fields": {"onClick": [{"target": {"ref": "w"}, "method": "Nope"}]}}]})",
       "$.components[0].fields.onClick[0]", "no component with a method 'Nope'"},
      {"instance with children", R"({"children": [{"template": "templates/gadget.json", "children": []}]})",
       "$.children[0]", "takes no \"components\" or \"children\""},
      {"too deep", Deep(80), "$", "nesting deeper than 64 levels"},
  };
  for (const BadCase& c : cases) {
    // The same file name for each case, so the error must take its name from the caller, as
    // nothing is read from disk for the outer template.
    auto r = engine.Assets().LoadTemplateFromText("bad.json", c.text);
    // Stops at the first case that loads, since there would be no error to read; the checks after
    // it only record a mismatch and let the remaining cases run.
    ASSERT_FALSE(r.Ok()) << c.label;
    const engine::LoadError& e = r.Error();
    EXPECT_EQ(e.file, "bad.json") << c.label;
    EXPECT_EQ(e.jsonPath, c.path) << c.label << ": " << e.ToString();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.label << ": " << e.ToString();
  }
}

TEST_F(TemplateTest, ATemplateThatContainsItselfIsRefused) {
  test::TempDir dir;
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // before the database reads it.
  std::ofstream(dir / "a.json") << R"({"children": [{"template": "b.json"}]})";
  std::ofstream(dir / "b.json") << R"({"children": [{"template": "a.json"}]})";
  // A separate database rooted in the temporary folder, so the names in these files are resolved
  // there and not in the test data.
  engine::AssetDatabase db(dir.Path());
  auto r = db.LoadTemplate("a.json");
  ASSERT_FALSE(r.Ok());
  // The message gives the whole chain, ending with the file that it began with, so a longer loop
  // can be traced from the error alone.
  EXPECT_NE(r.Error().ToString().find("contains an instance of itself: a.json -> b.json -> a.json"), std::string::npos)
      << r.Error().ToString();
  // Nothing half-loaded stays behind: a fixed file loads afterwards.
  std::ofstream(dir / "b.json", std::ios::trunc) << R"({"name": "b"})";
  // Loads a.json again although its text has not changed. This fails if the refused attempt is
  // remembered or if a.json is still marked as being loaded.
  EXPECT_TRUE(db.LoadTemplate("a.json").Ok());
}

TEST_F(TemplateTest, FilesOverTheSizeCapAreRefusedBeforeParsing) {
  test::TempDir dir;
  // Valid JSON of 2012 bytes: 2000 letters and 12 characters around them. Size is therefore the
  // only ground for refusing it under a limit of 1000.
  std::ofstream(dir / "big.json") << "{\"name\": \"" << std::string(2000, 'x') << "\"}";
  engine::AssetLimits limits;
  limits.maxFileBytes = 1000;
  engine::AssetDatabase db(dir.Path(), limits);
  auto r = db.LoadTemplate("big.json");
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Error().file, "big.json");
  EXPECT_NE(r.Error().message.find("more than the limit of 1000"), std::string::npos) << r.Error().ToString();
}

TEST_F(TemplateTest, BadAssetsNameTheirOwnFile) {
  test::TempDir dir;
  // Opening an output stream does not create folders, so this has to come before the two files are
  // written.
  std::filesystem::create_directories(dir / "settings");
  std::ofstream(dir / "settings/s.json") << R"({"type": "TestSettings", "fields": {"speed": "fast"}})";
  std::ofstream(dir / "settings/u.json") << R"({"type": "NoSuchAsset"})";
  engine::AssetDatabase db(dir.Path());
  auto r = db.LoadAsset("settings/s.json");
  ASSERT_FALSE(r.Ok());
  // The whole text is compared here, to fix how file, JSON path and message are joined.
  EXPECT_EQ(r.Error().ToString(), "settings/s.json: $.fields.speed: expected a number, found a string");
  auto u = db.LoadAsset("settings/u.json");
  ASSERT_FALSE(u.Ok());
  EXPECT_EQ(u.Error().ToString(), "settings/u.json: $.type: unknown asset type 'NoSuchAsset'");
}

// Stages that name each other in a circle, and one that names itself, instantiate each other
// while their database holds them and are freed with it: no circle of templates keeps itself alive.
TEST_F(TemplateTest, TemplatesThatNameEachOtherInACircleAreFreedWithTheirDatabase) {
  // Unlike a child instance, which would have to contain itself, a reference to another template
  // may lead back to where it started, so these loads must succeed.
  test::TempDir dir;
  // Makes a stage whose widget names `next` as its following stage. The Gadget on the root makes
  // the file a template of the kind that nextStage accepts. The quotes around the name come from
  // the ends of the two raw strings.
  auto stage = [](const std::string& next) {
    return R"({"components": [{"type": "Gadget"}, {"type": "Widget", "fields": {"nextStage": {"template": ")" +
           next + R"("}}}]})";
  };
  std::ofstream(dir / "a.json") << stage("b.json");
  std::ofstream(dir / "b.json") << stage("a.json");
  std::ofstream(dir / "self.json") << stage("self.json");
  // Weak pointers declared outside the block: they do not keep the templates alive, and they can
  // still be asked about them once the database has gone.
  std::weak_ptr<const engine::Template> a, b, self;
  {
    // The database and the load results, which share ownership of the templates, are confined to
    // this block, so leaving it drops both.
    engine::AssetDatabase db(dir.Path());
    auto loadedA = db.LoadTemplate("a.json");
    auto loadedB = db.LoadTemplate("b.json");
    auto loadedSelf = db.LoadTemplate("self.json");
    ASSERT_TRUE(loadedA.Ok() && loadedB.Ok() && loadedSelf.Ok());
    a = loadedA.Value();
    b = loadedB.Value();
    self = loadedSelf.Value();
    // Each pair is a template and the one that its nextStage must lead to; the last leads to
    // itself. The pairs hold shared pointers, but only until the loop ends.
    for (const auto& [from, to] : {std::pair{loadedA.Value(), loadedB.Value()}, std::pair{loadedB.Value(), loadedA.Value()},
                                   std::pair{loadedSelf.Value(), loadedSelf.Value()}}) {
      SCOPED_TRACE(from->Path());
      auto* w = engine.Instantiate(*from).GetComponent<Widget>();
      ASSERT_TRUE(w);
      // The same address, so following the circle gives the loaded template and not a second copy.
      EXPECT_EQ(w->nextStage.Get(), to.get());
    }
    // The instances belong to the fixture's scene, which outlasts the block, so they are destroyed
    // here while the database still holds the templates they refer to.
    engine.GetScene().DestroyAllNow();
  }
  // Expired means that the last owner has gone. Had a.json and b.json owned each other, both would
  // still be alive here.
  EXPECT_TRUE(a.expired());
  EXPECT_TRUE(b.expired());
  // The shortest circle: a template that owned itself would never reach a count of zero.
  EXPECT_TRUE(self.expired());
}

}  // namespace
