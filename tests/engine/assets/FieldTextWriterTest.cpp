/*
 * Checks the text that a FieldTextWriter produces when it is passed to an object's Reflect as the
 * visitor. Single values are wrapped in a one-field record and compared with exact strings, then
 * the rows behind the text are checked for depth and kind. The last tests load a template,
 * instantiate it and read a whole component, once to show that reading alters nothing and once to
 * fix the full output. The expected strings are exact down to spaces and line ends, so a change to
 * the format has to be made here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/assets/FieldTextWriter.h"
#include "support/SceneFixture.h"

namespace {

using assets_test::Demand;
using assets_test::Gadget;
using assets_test::Shape;
using assets_test::Widget;
using engine::FieldRowKind;
using engine::FieldTextRow;
using engine::FieldTextWriter;

/// A record with one field named "f", so each case shows how one kind of value reads.
template <class T>
struct One {
  T f;
  // The writer gets the field through the same call that a real component makes, so these cases
  // follow the ordinary path.
  void Reflect(engine::FieldVisitor& v) { v.Field("f", f); }
};

// Gives the text for one value. The default limit is the largest size_t, so lists are shown whole
// unless a case passes a smaller one.
template <class T>
std::string TextOf(T value, size_t maxListItems = std::numeric_limits<size_t>::max()) {
  // The value is moved into the record, so the writer reads the record's copy and the caller's
  // object is not touched.
  One<T> one{std::move(value)};
  FieldTextWriter writer(maxListItems);
  one.Reflect(writer);
  return writer.Text();
}

// Holds the finished text beside the expected one, so a single loop can compare values of many
// different types.
struct TextCase {
  const char* kind;
  // Filled in while the table is being built, so the conversions have run before the first
  // comparison.
  std::string actual;
  std::string expected;
};

// The scene is needed for the object and component references, and its engine loads the widget
// template.
class FieldTextWriterTest : public test::SceneFixture {};

TEST_F(FieldTextWriterTest, EachKindOfValueReadsAsWritten) {
  auto& figure = Spawn("Figure");
  auto& tool = Spawn("Tool");
  Gadget& gadget = tool.AddComponent<Gadget>();
  auto& gone = Spawn("Gone");
  // Taken while the object is alive, to become a reference whose target has gone.
  engine::Ref<engine::GameObject> goneRef(gone);
  Scene().Destroy(gone);
  // The frame lets the destruction finish; the assertion after it makes sure that the table really
  // gets a dead reference.
  Step();
  ASSERT_FALSE(goneRef.Alive());

  // One listener of each kind, so a count that left out either would read 1 and fail.
  engine::Event twoListeners;
  twoListeners.AddListener([] {});
  twoListeners.AddPersistentListener([] {});

  // Some rows need care. Quat's constructor takes w first, so Quat(1, 0, 0.25, 0) is written as
  // (0, 0.25, 0, 1). Shape 9 has no name and falls back to its number. A list's heading counts the
  // whole list even when it is cut: four items with a limit of 2 read "4 items", two entries and
  // "2 more". At exactly the limit there is no "more" line.
  const TextCase cases[] = {
      {"true", TextOf(true), "f: true\n"},
      {"false", TextOf(false), "f: false\n"},
      {"negative int", TextOf(int32_t{-7}), "f: -7\n"},
      {"whole float keeps no decimals", TextOf(3.0f), "f: 3\n"},
      {"fraction in its shortest exact form", TextOf(0.1f), "f: 0.1\n"},
      {"small float", TextOf(1.5e-7f), "f: 1.5e-07\n"},
      {"NaN", TextOf(std::numeric_limits<float>::quiet_NaN()), "f: nan\n"},
      {"negative zero as plain zero", TextOf(engine::Vec2(-0.0f, -2.0f)), "f: (0, -2)\n"},
      {"string in quotes", TextOf(std::string("BUY {0}$")), "f: \"BUY {0}$\"\n"},
      {"string with quote and newline escaped", TextOf(std::string("a\"b\nc")), "f: \"a\\\"b\\nc\"\n"},
      {"empty string", TextOf(std::string()), "f: \"\"\n"},
      {"vector 2", TextOf(engine::Vec2(3, -4.5f)), "f: (3, -4.5)\n"},
      {"vector 3", TextOf(engine::Vec3(0.5f, 0, -0.5f)), "f: (0.5, 0, -0.5)\n"},
      {"vector 4", TextOf(engine::Vec4(1, 2, 3, 4)), "f: (1, 2, 3, 4)\n"},
      {"quaternion as x, y, z, w", TextOf(engine::Quat(1.0f, 0.0f, 0.25f, 0.0f)), "f: (0, 0.25, 0, 1)\n"},
      {"colour", TextOf(engine::Color(1, 0.5f, 0, 0.25f)), "f: RGBA(1, 0.5, 0, 0.25)\n"},
      {"enum by name", TextOf(Shape::SQUARE), "f: SQUARE\n"},
      {"enum value with no name by number", TextOf(static_cast<Shape>(9)), "f: 9\n"},
      {"object reference by name", TextOf(engine::Ref<engine::GameObject>(figure)), "f: Figure\n"},
      {"component reference by object and type", TextOf(engine::Ref<Gadget>(gadget)), "f: Tool (Gadget)\n"},
      {"unset reference", TextOf(engine::Ref<engine::GameObject>()), "f: none\n"},
      {"reference to a destroyed object", TextOf(goneRef), "f: none\n"},
      {"unset template", TextOf(engine::TemplateRef<Gadget>()), "f: none\n"},
      {"unset asset", TextOf(engine::AssetRef<assets_test::TestSettings>()), "f: none\n"},
      {"asset made in code by its type",
       TextOf(engine::AssetRef<assets_test::TestSettings>(std::make_shared<assets_test::TestSettings>())),
       "f: assets_test::TestSettings\n"},
      {"event without listeners", TextOf(engine::Event()), "f: no listeners\n"},
      {"event with listeners of both kinds", TextOf(twoListeners), "f: 2 listeners\n"},
      {"empty list", TextOf(std::vector<int32_t>{}), "f: 0 items\n"},
      {"list of one", TextOf(std::vector<float>{2.5f}), "f: 1 item\n  [0]: 2.5\n"},
      {"list of numbers", TextOf(std::vector<int32_t>{4, 5}), "f: 2 items\n  [0]: 4\n  [1]: 5\n"},
      {"list of records", TextOf(std::vector<Demand>{{Shape::CIRCLE, 3}, {Shape::NONE, 0}}),
       "f: 2 items\n  [0]:\n    shape: CIRCLE\n    count: 3\n  [1]:\n    shape: NONE\n    count: 0\n"},
      {"list of lists", TextOf(std::vector<std::vector<int32_t>>{{1}, {}}),
       "f: 2 items\n  [0]: 1 item\n    [0]: 1\n  [1]: 0 items\n"},
      {"record", TextOf(Demand{Shape::SQUARE, 2}), "f:\n  shape: SQUARE\n  count: 2\n"},
      {"long list cut after the first items", TextOf(std::vector<int32_t>{7, 8, 9, 10}, 2),
       "f: 4 items\n  [0]: 7\n  [1]: 8\n  ...: 2 more\n"},
      {"list at the cut shows all", TextOf(std::vector<int32_t>{7, 8}, 2), "f: 2 items\n  [0]: 7\n  [1]: 8\n"},
  };
  // EXPECT rather than ASSERT, so one wrong format does not hide the others; the kind says which
  // row failed.
  for (const TextCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.kind;
}

TEST_F(FieldTextWriterTest, RowsMarkGroupsAndTheirDepth) {
  // The braces stand for the One, its vector, and the single Demand inside.
  One<std::vector<Demand>> one{{{Shape::CIRCLE, 3}}};
  FieldTextWriter writer;
  one.Reflect(writer);
  // Depth counts the enclosing groups: the list is at 0, its element at 1 and the element's fields
  // at 2. In the text each level is two spaces. A record's row has an empty value, whereas a
  // list's row carries its count.
  const std::vector<FieldTextRow> expected = {
      {0, "f", "1 item", FieldRowKind::List},
      {1, "[0]", "", FieldRowKind::Record},
      {2, "shape", "CIRCLE", FieldRowKind::Value},
      {2, "count", "3", FieldRowKind::Value},
  };
  EXPECT_EQ(writer.Rows(), expected);
}

TEST_F(FieldTextWriterTest, ReadingChangesNothing) {
  auto t = engine.Assets().LoadTemplate("templates/widget.json");
  ASSERT_TRUE(t.Ok()) << t.Error().ToString();
  auto* widget = engine.Instantiate(*t.Value()).GetComponent<Widget>();
  ASSERT_NE(widget, nullptr);
  // Copies, not references, since Reflect hands the widget's own fields to the visitor and a
  // change would otherwise show on both sides of the comparison.
  const std::vector<Demand> demandsBefore = widget->demands;
  const Shape shapeBefore = widget->shape;
  const size_t listenersBefore = widget->onClick.ListenerCount();

  FieldTextWriter first;
  widget->Reflect(first);
  // A fresh writer for the second pass, so its text holds that pass alone and can be compared with
  // the first.
  FieldTextWriter second;
  widget->Reflect(second);

  EXPECT_EQ(first.Text(), second.Text());
  EXPECT_EQ(widget->shape, shapeBefore);
  // Asserted before the loop, which indexes both lists by the old size.
  ASSERT_EQ(widget->demands.size(), demandsBefore.size());
  for (size_t i = 0; i < demandsBefore.size(); ++i) {
    EXPECT_EQ(widget->demands[i].shape, demandsBefore[i].shape);
    EXPECT_EQ(widget->demands[i].count, demandsBefore[i].count);
  }
  EXPECT_EQ(widget->onClick.ListenerCount(), listenersBefore);
}

TEST_F(FieldTextWriterTest, ALoadedComponentReadsFieldByField) {
  auto t = engine.Assets().LoadTemplate("templates/widget.json");
  ASSERT_TRUE(t.Ok()) << t.Error().ToString();
  auto* widget = engine.Instantiate(*t.Value()).GetComponent<Widget>();
  ASSERT_NE(widget, nullptr);
  FieldTextWriter writer;
  widget->Reflect(writer);
  // The file's colour is #FF800080: 128 / 255 in green and alpha.
  const std::string half = FieldTextWriter::FormatFloat(128.0f / 255.0f);
  // Rows come in the order in which the widget reflects its fields, so reordering them there
  // changes this text. The colour's green and alpha go through FormatFloat, so the expected digits
  // match the writer's without being typed out. A template or an asset loaded from a file reads as
  // its path, unlike the asset made in code above, which reads as its type.
  EXPECT_EQ(writer.Text(),
            "flag: true\n"
            "count: -7\n"
            "ratio: 0.25\n"
            "label: \"BUY {0}$\"\n"
            "size2: (3, 4)\n"
            "offset: (0.5, 0, -0.5)\n"
            "turn: (0, 0, 0, 1)\n"
            "tint: RGBA(1, " +
                half + ", 0, " + half +
                ")\n"
                "shape: SQUARE\n"
                "demands: 2 items\n"
                "  [0]:\n"
                "    shape: CIRCLE\n"
                "    count: 3\n"
                "  [1]:\n"
                "    shape: SQUARE\n"
                "    count: 0\n"
                "numbers: 3 items\n"
                "  [0]: 1\n"
                "  [1]: 2\n"
                "  [2]: 3\n"
                "anchor: Spawn\n"
                "gadget: Tool (Gadget)\n"
                "nextStage: templates/gadget_stage2.json\n"
                "settings: settings/test_settings.json\n"
                "onClick: 1 listener\n");
}

}  // namespace
