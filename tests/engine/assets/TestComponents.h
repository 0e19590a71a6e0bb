/*
 * Each type hands its fields, paired with string keys, to a FieldVisitor in Reflect, so the
 * visitor and not the type decides what happens to them. Widget gathers plain values, lists and
 * references, and TestSettings and Gadget are what its asset and component references point to.
 * Members left out of Reflect (awakeSawGadget, clicks, starts) record which callbacks ran.
 */
#pragma once
/// Component and asset types that exercise every kind of field the template loader reads.

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace assets_test {

enum class Shape : int32_t { NONE = 0, CIRCLE = 1, SQUARE = 2 };

struct Demand {
  Shape shape = Shape::NONE;
  int32_t count = 0;
  void Reflect(engine::FieldVisitor& v) {
    v.Field("shape", shape);
    v.Field("count", count);
  }
};

// TestSettings and Widget name Gadget as a template argument ahead of its definition, so this
// declaration must precede both.
class Gadget;

class TestSettings final : public engine::Asset {
 public:
  float speed = 0.0f;
  std::vector<engine::TemplateRef<Gadget>> gadgets;
  void Reflect(engine::FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("gadgets", gadgets);
  }
};

/// Everything a level author can set.
class Widget final : public engine::Component {
 public:
  bool flag = false;
  int32_t count = 0;
  float ratio = 0.0f;
  std::string label;
  engine::Vec2 size2{0.0f};
  engine::Vec3 offset{0.0f};
  engine::Quat turn = engine::IdentityQuat();
  engine::Color tint;
  Shape shape = Shape::NONE;
  std::vector<Demand> demands;
  std::vector<int32_t> numbers;
  engine::Ref<engine::GameObject> anchor;
  engine::Ref<Gadget> gadget;
  engine::TemplateRef<Gadget> nextStage;
  engine::AssetRef<TestSettings> settings;
  engine::Event onClick;

  // What Awake saw, to check that references are wired before anything wakes up.
  bool awakeSawGadget = false;
  int clicks = 0;

  // Samples the reference once: a gadget wired after this call leaves the flag false.
  void Awake() override { awakeSawGadget = gadget.Alive(); }
  void Reflect(engine::FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("ratio", ratio);
    v.Field("label", label);
    v.Field("size2", size2);
    v.Field("offset", offset);
    v.Field("turn", turn);
    v.Field("tint", tint);
    v.Field("shape", shape);
    v.Field("demands", demands);
    v.Field("numbers", numbers);
    v.Field("anchor", anchor);
    v.Field("gadget", gadget);
    v.Field("nextStage", nextStage);
    v.Field("settings", settings);
    v.Field("onClick", onClick);
    // The lambda captures this widget by pointer, so it must not be called once the widget is
    // destroyed.
    v.Method("CountClick", [this] { ++clicks; });
  }
};

class Gadget final : public engine::Component {
 public:
  int32_t power = 0;
  // A count, not a flag, so a repeated Start shows as 2.
  int starts = 0;
  void Start() override { ++starts; }
  void Reflect(engine::FieldVisitor& v) override { v.Field("power", power); }
};

}  // namespace assets_test

// Repeats the values of Shape by hand; a new enumerator needs its pair here too.
ENGINE_ENUM_NAMES(assets_test::Shape, {"NONE", 0}, {"CIRCLE", 1}, {"SQUARE", 2})
