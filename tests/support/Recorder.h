/*
 * Each override appends one "tag:call" string, such as "r:Awake", through Add to a list held by
 * shared pointer. Recorders given the same list interleave their entries in call order, and a test
 * that holds the list can still read OnDestroy after the component is gone.
 */
#pragma once
/// A component that writes every lifecycle call into a shared list, for order tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace test {

using EventLog = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder() = default;
  // sharedLog must not be null: Add and Count use it without a check.
  Recorder(std::shared_ptr<EventLog> sharedLog, std::string name) : log(std::move(sharedLog)), tag(std::move(name)) {}

  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::string tag = "r";

  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void Add(const std::string& what) { log->push_back(tag + ":" + what); }
  size_t Count(const std::string& what) const;
};

}  // namespace test
