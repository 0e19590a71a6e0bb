/*
 * Drives a small scene frame by frame and checks which component callbacks run, how often and in
 * what order, from creation to destruction. Recorders append tagged strings such as "r:Start" to
 * an event log, which the tests compare with a literal list or search for one callback. Activation
 * changes show in the log at once, while Start waits for a frame and destruction for the frame's
 * end or an explicit flush, so a test must step or flush before it checks that something is gone.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "support/SceneFixture.h"

namespace {

using test::EventLog;
using test::Recorder;

class LifecycleTest : public test::SceneFixture {
 protected:
  // Without a log the recorder gets one of its own; recorders given the same log write one
  // sequence, where the tag tells them apart.
  Recorder& Add(engine::GameObject& o, const std::string& tag, std::shared_ptr<EventLog> log = nullptr) {
    return o.AddComponent<Recorder>(log ? log : std::make_shared<EventLog>(), tag);
  }
};

TEST_F(LifecycleTest, CreationEnableAndStartComeBeforeTheFirstFrameInOrder) {
  auto& r = Add(Spawn(), "r");
  EXPECT_EQ(*r.log, (EventLog{"r:Awake", "r:OnEnable"})) << "AddComponent wakes and enables at once";
  // A 0.02 s frame is exactly one fixed step, so FixedUpdate appears once; a shorter first frame
  // would owe none.
  Step(1, 0.02f);
  EXPECT_EQ(*r.log, (EventLog{"r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST(FixedSteps, FollowAnAccumulatorOfTwentyMilliseconds) {
  struct Case {
    float dt;
    int frames;
    size_t fixedSteps;
  };
  // 1/60 s frames owe 50 steps a second; 0.05 s frames owe 2.5 steps each.
  for (Case c : {Case{1.0f / 60.0f, 60, 50}, Case{0.05f, 2, 5}, Case{0.01f, 3, 1}, Case{0.02f, 10, 10}}) {
    // A new engine starts with an empty accumulator. Three frames of 0.01 s make one step and
    // leave 0.01 s over, which must not reach the next case.
    engine::Engine fresh(test::TestEngineOptions());
    auto& rec = fresh.GetScene().CreateObject().AddComponent<Recorder>();
    for (int i = 0; i < c.frames; ++i) fresh.Step(c.dt);
    EXPECT_EQ(rec.Count("FixedUpdate"), c.fixedSteps) << "dt " << c.dt << " x" << c.frames;
  }
}

TEST_F(LifecycleTest, FixedStepsPerFrameAreCappedAndTheBacklogIsDropped) {
  auto& r = Add(Spawn(), "r");
  Step(1, 1.0f);  // owes 50 steps
  EXPECT_EQ(r.Count("FixedUpdate"), static_cast<size_t>(engine::Engine::kMaxFixedStepsPerFrame));
  // Had the rest of the 50 steps been carried over, this frame would run more than one.
  Step(1, 0.02f);
  EXPECT_EQ(r.Count("FixedUpdate"), static_cast<size_t>(engine::Engine::kMaxFixedStepsPerFrame) + 1);
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
  auto& o = Spawn();
  auto& r = Add(o, "r");
  // Shares ownership of the log, since r is destroyed with its object before the last comparison
  // reads it.
  auto log = r.log;
  Add(Spawn("killer"), "k", log);
  // Gets both Start calls out of the way. At 1/60 s this frame owes no fixed step yet; the next
  // brings the total to 0.033 s, hence one FixedUpdate per object in the expected list.
  Step();
  log->clear();
  engine::Ref<engine::GameObject> handle(o);
  Scene().Destroy(o);
  EXPECT_TRUE(handle.Alive()) << "still exists until the end of the frame";
  Step();
  EXPECT_FALSE(handle.Alive());
  // The destroyed object still ran its whole frame, then was disabled and destroyed.
  EXPECT_EQ(*log, (EventLog{"r:FixedUpdate", "k:FixedUpdate", "r:Update", "k:Update", "r:LateUpdate", "k:LateUpdate",
                            "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildrenWithIt) {
  auto& parent = Spawn("parent");
  auto& child = Spawn("child", &parent);
  auto log = std::make_shared<EventLog>();
  Add(parent, "p", log);
  Add(child, "c", log);
  log->clear();
  engine::Ref<engine::GameObject> childHandle(child);
  Scene().Destroy(parent);
  // Destroys what is waiting without running a frame, so the log holds just the teardown: both
  // objects are disabled, parent first, before either is destroyed.
  Scene().FlushDestroyed();
  EXPECT_FALSE(childHandle.Alive());
  EXPECT_EQ(*log, (EventLog{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsChildrensComponents) {
  auto& parent = Spawn("parent");
  auto& child = Spawn("child", &parent);
  auto& r = Add(child, "c");
  Step();
  r.log->clear();
  // The child's own flag stays true, but its components follow the state of the whole hierarchy.
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(r.IsActiveAndEnabled());
  Step();
  parent.SetActive(true);
  EXPECT_EQ(*r.log, (EventLog{"c:OnDisable", "c:OnEnable"})) << "no frame callbacks while inactive";
}

TEST_F(LifecycleTest, AnInactiveObjectWakesOnItsFirstActivation) {
  auto& o = Spawn();
  // Must come before Add: on an active object AddComponent would run Awake at once.
  o.SetActive(false);
  auto& r = Add(o, "r");
  Step();
  EXPECT_TRUE(r.log->empty());
  o.SetActive(true);
  EXPECT_EQ(*r.log, (EventLog{"r:Awake", "r:OnEnable"}));
  Step(1, 0.0f);
  EXPECT_EQ(r.Count("Start"), 1u);
}

TEST_F(LifecycleTest, StartWaitsUntilAComponentIsEnabledAndRunsOnce) {
  auto& o = Spawn();
  auto& r = Add(o, "r");
  // Disabling before the first frame leaves Start pending through three frames; the two enabled
  // frames then give one Start and two Updates.
  r.SetEnabled(false);
  Step(3);
  EXPECT_EQ(r.Count("Start"), 0u);
  EXPECT_EQ(r.Count("Update"), 0u);
  r.SetEnabled(true);
  Step(2);
  EXPECT_EQ(r.Count("Start"), 1u);
  EXPECT_EQ(r.Count("Update"), 2u);
}

TEST_F(LifecycleTest, FindAllReturnsComponentsOnActiveObjectsInCreationOrder) {
  auto& a = Add(Spawn("a"), "a");
  auto& hidden = Spawn("hidden");
  Add(hidden, "h");
  hidden.SetActive(false);
  auto& b = Add(Spawn("b"), "b");
  b.SetEnabled(false);  // disabled components on active objects are found
  auto all = Scene().FindAll<Recorder>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], &a);
  EXPECT_EQ(all[1], &b);
}

// Three kinds of one base, for the searches by a base type: the scene keeps what it found for
// each searched type and must keep it true as kinds come and go.
struct Kind : engine::Component {};
struct KindA final : Kind {};
struct KindB final : Kind {};
struct KindC final : Kind {};

TEST_F(LifecycleTest, FindAllByABaseTypeStaysTrueAsKindsAreAddedAndDestroyed) {
  // Reads the components by both searches, checks that they agree and returns the object names.
  // Calling it between changes means that later changes meet a scene that has already answered a
  // search for Kind.
  auto found = [this] {
    std::vector<std::string> names;
    Scene().ForEach<Kind>([&names](Kind& k) { names.push_back(k.GetGameObject().Name()); });
    std::vector<std::string> listed;
    for (Kind* k : Scene().FindAll<Kind>()) listed.push_back(k->GetGameObject().Name());
    EXPECT_EQ(listed, names) << "FindAll and ForEach give the same components in the same order";
    return names;
  };
  Spawn("a1").AddComponent<KindA>();
  auto& b1 = Spawn("b1");
  b1.AddComponent<KindB>();
  Spawn("a2").AddComponent<KindA>();
  EXPECT_EQ(found(), (std::vector<std::string>{"a1", "b1", "a2"})) << "creation order across kinds";

  Spawn("c1").AddComponent<KindC>();  // a kind first made after the search
  EXPECT_EQ(found(), (std::vector<std::string>{"a1", "b1", "a2", "c1"}));

  Scene().Destroy(b1);
  EXPECT_EQ(found(), (std::vector<std::string>{"a1", "b1", "a2", "c1"})) << "it exists until the frame ends";
  Step();  // b1 is destroyed and freed, and its kind has no component left
  EXPECT_EQ(found(), (std::vector<std::string>{"a1", "a2", "c1"}));
  EXPECT_EQ(Scene().FindFirst<KindB>(), nullptr);

  auto& b2 = Spawn("b2");
  b2.AddComponent<KindB>();  // the kind comes back
  // A returning kind does not get its old place back: b2 comes last because its component is the
  // newest.
  EXPECT_EQ(found(), (std::vector<std::string>{"a1", "a2", "c1", "b2"}));
  EXPECT_EQ(Scene().FindFirst<KindB>(), b2.GetComponent<KindB>());

  // One of a kind that keeps others: destroyed, it is gone, and so is a component destroyed alone.
  auto& a3 = Spawn("a3");
  a3.AddComponent<KindA>();
  Scene().Destroy(*Scene().Find("a1"));
  Scene().Destroy(*b2.GetComponent<KindB>());
  Step();
  EXPECT_EQ(found(), (std::vector<std::string>{"a2", "c1", "a3"}));
  EXPECT_EQ(Scene().FindAll<KindA>().size(), 2u);
}

// Creates one recorded object from inside its first Update. The log must be set before that frame,
// as it is handed to the new recorder.
class Spawner final : public engine::Component {
 public:
  std::shared_ptr<EventLog> log;
  void Update() override {
    // Without this guard the second frame would create another object and add its Awake and
    // OnEnable to the log.
    if (_done) return;
    _done = true;
    GetGameObject().GetScene().CreateObject("late").AddComponent<Recorder>(log, "late");
  }

 private:
  bool _done = false;
};

TEST_F(LifecycleTest, AComponentCreatedDuringUpdateStartsBeforeItsFirstFrame) {
  auto log = std::make_shared<EventLog>();
  Spawn().AddComponent<Spawner>().log = log;
  // LateUpdate follows Update within this same frame, yet the new recorder must not receive it.
  Step(1, 0.02f);
  EXPECT_EQ(*log, (EventLog{"late:Awake", "late:OnEnable"})) << "no frame of its own in the frame it was made";
  Step(1, 0.02f);
  EXPECT_EQ(*log, (EventLog{"late:Awake", "late:OnEnable", "late:Start", "late:FixedUpdate", "late:Update",
                            "late:LateUpdate"}));
}

TEST_F(LifecycleTest, AHandleToADestroyedObjectIsNotAliveAndKeepsItsId) {
  auto& o = Spawn();
  auto& c = o.AddComponent<Recorder>();
  engine::Ref<engine::GameObject> object(o);
  engine::Ref<Recorder> component(c);
  // Copied while the objects exist, because o and c dangle after the Step below.
  int32_t objectId = o.InstanceId();
  int32_t componentId = c.InstanceId();
  EXPECT_NE(objectId, 0);
  EXPECT_NE(objectId, componentId);
  Scene().Destroy(o);
  Step();
  EXPECT_FALSE(object.Alive());
  EXPECT_FALSE(component.Alive());
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(object.InstanceId(), objectId);
  EXPECT_EQ(component.InstanceId(), componentId);
  EXPECT_TRUE(object == engine::Ref<engine::GameObject>(object)) << "handles to the same object stay equal";
}

TEST_F(LifecycleTest, KeptRootsSurviveUnloading) {
  auto& kept = Spawn("kept");
  auto& child = Spawn("child", &kept);
  Scene().KeepAcrossLoads(child);  // marks the root
  auto& gone = Spawn("gone");
  engine::Ref<engine::GameObject> keptRef(kept), goneRef(gone);
  Scene().UnloadAllButKept();
  Step();
  EXPECT_TRUE(keptRef.Alive());
  EXPECT_FALSE(goneRef.Alive());
}

}  // namespace
