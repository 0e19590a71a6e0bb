/*
 * Drives particle systems through a running engine, one frame at a time, and inspects the list of
 * live particles after each stage. A test sets up an emitter, calls Play, moves time on with Step
 * or Advance, and compares counts, ages and positions with what rate and lifetime predict.
 * AddEmitter strips a system down to a neutral base so that a test turns on just the behaviour it
 * measures. The last groups cover repeatable random numbers, the untouched defaults and how bad
 * field values are reported.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace {

using engine::Particle;
using engine::ParticleSystem;
using engine::Vec3;

// A system that keeps every particle it emits (long life, no cap) unless a test says otherwise.
ParticleSystem& AddEmitter(engine::GameObject& object) {
  auto& p = object.AddComponent<ParticleSystem>();
  p.loop = true;
  // Burst and rate are both zero, so a test that sets one of them counts particles from that
  // source alone.
  p.burstCount = 0;
  p.emissionRate = 0.0f;
  // The longest run with this value is 40 frames of 0.25 s, or 10 s, so no particle dies in a test
  // that counts what was emitted.
  p.startLifetime = 100.0f;
  p.maxParticles = 100000;
  return p;
}

class ParticleSystemTest : public test::SceneFixture {
 protected:
  ParticleSystem& Emitter() { return AddEmitter(Spawn("emitter")); }
};

// Emission.

struct RateCase {
  float rate, dt;
  int frames;
};

// Adds the parameter through WithParamInterface because SceneFixture is already a GoogleTest
// fixture; TestWithParam would bring in that base class a second time.
class ParticleEmission : public test::SceneFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ParticleEmission, EmitsAtItsRateWhilePlaying) {
  const RateCase& c = GetParam();
  ParticleSystem& p = AddEmitter(Spawn("emitter"));
  p.emissionRate = c.rate;
  p.Play();
  for (int frame = 1; frame <= c.frames; ++frame) {
    Step(1, c.dt);
    // Measured from the start instead of frame by frame, so a small error per frame adds up and
    // shows. At 20 per second and 1/60 s, frame 180 must have 60 particles, give or take one.
    const float expected = c.rate * c.dt * static_cast<float>(frame);
    ASSERT_NEAR(static_cast<float>(p.Particles().size()), expected, 1.0f) << "after frame " << frame;
  }
}

// None of the rates comes to a whole number per frame. At 0.5 per second and 0.25 s a frame owes
// 0.125 particles, so the fraction has to be carried over: rounding down each frame would emit
// none, where 5 are due after 40 frames.
INSTANTIATE_TEST_SUITE_P(Rates, ParticleEmission,
                         ::testing::Values(RateCase{20.0f, 1.0f / 60.0f, 180}, RateCase{7.5f, 0.1f, 40},
                                           RateCase{250.0f, 1.0f / 30.0f, 60}, RateCase{0.5f, 0.25f, 40}));

TEST_F(ParticleSystemTest, ANonLoopingSystemEmitsForItsDurationOnly) {
  ParticleSystem& p = Emitter();
  p.loop = false;
  p.duration = 1.0f;
  p.emissionRate = 20.0f;
  p.Play();
  Advance(0.5);
  EXPECT_TRUE(p.IsPlaying());
  // Goes to 1.05 s, slightly past the duration, so that rounding in the frame times cannot leave
  // the system playing at the check.
  Advance(0.55);
  EXPECT_FALSE(p.IsPlaying());
  const size_t emitted = p.Particles().size();
  EXPECT_NEAR(static_cast<float>(emitted), 20.0f, 1.0f);
  // The count can stand still here only because particles live far longer than these two seconds;
  // with a short lifetime, deaths would hide late emission.
  Advance(2.0);
  EXPECT_EQ(p.Particles().size(), emitted) << "nothing more once the duration is over";
}

TEST_F(ParticleSystemTest, PlayReleasesTheBurstAtOnceFromAroundTheObject) {
  auto& object = Spawn("emitter");
  object.GetTransform().SetPosition({3, 1, 2});
  // Turned by 90 degrees so that the object's up axis is not the world's. A system that sprayed
  // along world +y would fail the spread check.
  object.GetTransform().SetEulerAngles({0, 0, 90});
  ParticleSystem& p = AddEmitter(object);
  p.burstCount = 12;
  p.shapeRadius = 0.5f;
  p.startSpeed = 2.0f;
  p.spreadAngle = 30.0f;
  p.startColor = engine::Color(1, 0.5f, 0, 1);
  p.Play();
  ASSERT_EQ(p.Particles().size(), 12u) << "no frame needed";
  const Vec3 up = object.GetTransform().Up();
  for (const Particle& particle : p.Particles()) {
    EXPECT_LE(glm::length(particle.position - Vec3(3, 1, 2)), 0.5f + 1e-5f);
    const float speed = glm::length(particle.velocity);
    // Speeds vary between 70 percent of startSpeed and the full value: 1.4 to 2 here.
    EXPECT_GE(speed, 1.4f - 1e-5f);
    EXPECT_LE(speed, 2.0f + 1e-5f);
    // Dividing by the speed gives a unit vector, so the dot product is the cosine of the angle to
    // the axis. An angle within 30 degrees means at least 0.866.
    EXPECT_GE(glm::dot(particle.velocity / speed, up), std::cos(30.0f * engine::kDeg2Rad) - 1e-5f)
        << "within the spread of the object's own up axis";
    EXPECT_EQ(particle.age, 0.0f);
    EXPECT_EQ(particle.color, p.startColor);
    EXPECT_EQ(particle.size, p.startSize);
  }
}

// The burst of 40 is cut to 25 in Play itself. The stream then offers about 17 particles a frame
// for 60 frames, and as none dies in that time the count must stay put.
TEST_F(ParticleSystemTest, TheCapHoldsForBurstsAndStreams) {
  ParticleSystem& p = Emitter();
  p.maxParticles = 25;
  p.burstCount = 40;
  p.emissionRate = 1000.0f;
  p.Play();
  EXPECT_EQ(p.Particles().size(), 25u);
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    ASSERT_EQ(p.Particles().size(), 25u);
  }
}

// Life and death.

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetime) {
  ParticleSystem& p = Emitter();
  p.burstCount = 20;
  p.startLifetime = 0.5f;
  p.Play();
  for (const Particle& particle : p.Particles()) {
    // Lifetimes vary between 60 percent of startLifetime and the full value, which is why
    // advancing 0.3 s next must still leave all 20 alive.
    EXPECT_GT(particle.lifetime, 0.3f);
    EXPECT_LE(particle.lifetime, 0.5f);
  }
  Advance(0.3);
  EXPECT_EQ(p.Particles().size(), 20u);
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    // Checked after every frame: a particle that has reached its lifetime must be gone from the
    // list by then, not one frame later.
    for (const Particle& particle : p.Particles()) ASSERT_LT(particle.age, particle.lifetime);
  }
  EXPECT_TRUE(p.Particles().empty()) << "all gone 0.63 s after the burst";
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsTheParticlesOutFinish) {
  ParticleSystem& p = Emitter();
  p.emissionRate = 30.0f;
  p.startLifetime = 1.0f;
  p.Play();
  Advance(0.5);
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.StopCount(), 1);
  // About 15 particles are out after 0.5 s at 30 per second. With a startLifetime of 1 s the
  // shortest life is about 0.6 s, so the next frame removes none and the count must match exactly.
  size_t before = p.Particles().size();
  ASSERT_GT(before, 10u);
  float oldest = p.Particles().front().age;
  Step();
  EXPECT_EQ(p.Particles().size(), before) << "none emitted, none old enough to die yet";
  EXPECT_GT(p.Particles().front().age, oldest) << "they go on ageing";
  // Together with the step above this makes 62 frames, about 1.03 s, longer than the longest life
  // of 1 s. `before` moves down with the count, so a single new particle in any frame without a
  // death is caught.
  for (int frame = 0; frame < 61; ++frame) {
    Step();
    ASSERT_LE(p.Particles().size(), before);
    before = p.Particles().size();
  }
  EXPECT_TRUE(p.Particles().empty());
}

TEST_F(ParticleSystemTest, ParticlesFallShrinkAndFadeAsTheyAge) {
  ParticleSystem& p = Emitter();
  p.burstCount = 1;
  // No speed and no radius: the particle starts at rest on the object's origin, so its later
  // position and velocity come from gravity alone.
  p.startSpeed = 0.0f;
  p.shapeRadius = 0.0f;
  p.gravity = {0, -10, 0};
  p.startLifetime = 4.0f;
  p.startSize = 0.2f;
  p.endSizeScale = 0.5f;
  p.Play();
  Advance(1.0);
  ASSERT_EQ(p.Particles().size(), 1u);
  const Particle& particle = p.Particles()[0];
  EXPECT_NEAR(particle.velocity.y, -10.0f, 1e-3f);
  // Exact motion gives -10 / 2 = -5. Moving in frames of 1/60 s drifts from that by up to 10 / 60
  // / 2, about 0.083, which the tolerance of 0.1 takes in.
  EXPECT_NEAR(particle.position.y, -5.0f, 0.1f);
  const float t = particle.age / particle.lifetime;
  EXPECT_NEAR(particle.color.a, 1.0f - t, 1e-5f);
  // The size runs from startSize down to startSize times endSizeScale at the end of life. A
  // quarter of the way through, the alpha is 0.75 and the size 0.2 * 0.875 = 0.175.
  EXPECT_NEAR(particle.size, 0.2f * (1.0f - 0.5f * t), 1e-5f);
  p.fadeOut = false;
  Step();
  // Reads the list again instead of using `particle`, a reference that a step may invalidate. The
  // flag acts on particles already out: the alpha returns to 1 on the next frame.
  EXPECT_EQ(p.Particles()[0].color.a, 1.0f);
}

struct SpaceCase {
  const char* name;
  bool simulateInWorld;
  // What is added to a particle's world position when the object moves by (5, 0, 0): nothing in
  // world space, the full shift in local space.
  Vec3 shiftWithObject;
};

class ParticleSpace : public test::SceneFixture, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ParticleSpace, ParticlesStayInTheWorldOrMoveWithTheObject) {
  auto& object = Spawn("emitter");
  ParticleSystem& p = AddEmitter(object);
  p.simulateInWorld = GetParam().simulateInWorld;
  p.burstCount = 5;
  // With neither speed nor gravity, a change of position can come from the object's move alone.
  p.startSpeed = 0.0f;
  p.gravity = Vec3(0.0f);
  p.Play();
  std::vector<Vec3> before;
  for (const Particle& particle : p.Particles()) before.push_back(particle.position);
  object.GetTransform().SetPosition({5, 0, 0});
  Step();
  ASSERT_EQ(p.Particles().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // Particles() reports world positions in both modes, so the same comparison serves both cases.
    EXPECT_NEAR(glm::length(p.Particles()[i].position - (before[i] + GetParam().shiftWithObject)), 0.0f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Spaces, ParticleSpace,
                         ::testing::Values(SpaceCase{"World", true, {0, 0, 0}}, SpaceCase{"Local", false, {5, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames and activity.

TEST_F(ParticleSystemTest, PausedTimeFreezesTheParticles) {
  ParticleSystem& p = Emitter();
  p.burstCount = 4;
  p.emissionRate = 50.0f;
  p.Play();
  Step();
  // A copy, not a reference, as the live list would otherwise be compared with itself.
  const std::vector<Particle> before = p.Particles();
  engine.GetTime().SetTimeScale(0.0f);
  // Frames still run at time scale 0, but with no time passing. Neither the stream nor ageing may
  // advance, which is why the comparison can be exact.
  Step(30);
  ASSERT_EQ(p.Particles().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(p.Particles()[i].position, before[i].position);
    EXPECT_EQ(p.Particles()[i].age, before[i].age);
  }
}

TEST_F(ParticleSystemTest, AnInactiveObjectSimulatesNothingAndBurstsWhenItWakes) {
  auto& parent = Spawn("parent");
  parent.SetActive(false);
  ParticleSystem& p = AddEmitter(Spawn("emitter", &parent));
  p.burstCount = 5;
  p.emissionRate = 20.0f;
  // The call is recorded while the parent is inactive, but its burst is held back until the object
  // wakes. The stream must not catch up on the 30 hidden frames, which at 20 per second would add
  // about 10 particles.
  p.Play();  // the game may play an effect whose object is hidden
  EXPECT_EQ(p.PlayCount(), 1);
  Step(30);
  EXPECT_TRUE(p.Particles().empty());
  parent.SetActive(true);
  Step();
  EXPECT_EQ(p.Particles().size(), 5u) << "the burst, and less than one particle of stream in one frame";
}

TEST_F(ParticleSystemTest, PlayOnAwakePlaysEachTimeTheObjectIsShownAndHidingClearsIt) {
  // Effects are shown by activating their object for a moment, again and again.
  auto& object = Spawn("effect");
  // Hidden before the component is added, so that playOnAwake and the burst are set by the time
  // the object first wakes.
  object.SetActive(false);
  ParticleSystem& p = AddEmitter(object);
  p.playOnAwake = true;
  p.loop = false;
  p.burstCount = 5;
  object.SetActive(true);
  EXPECT_EQ(p.PlayCount(), 1);
  EXPECT_EQ(p.Particles().size(), 5u);
  Step(10);
  object.SetActive(false);
  // Hiding is harsher than Stop: the particles out are removed at once instead of living on. The
  // second showing therefore counts 5 again and not 10.
  EXPECT_TRUE(p.Particles().empty());
  EXPECT_FALSE(p.IsPlaying());
  object.SetActive(true);
  EXPECT_EQ(p.PlayCount(), 2);
  EXPECT_EQ(p.Particles().size(), 5u);
}

// Randomness.

std::vector<Particle> RunSeeded(uint64_t seed) {
  engine::EngineOptions options = test::TestEngineOptions();
  options.seed = seed;
  engine::Engine engine(options);
  auto& object = engine.GetScene().CreateObject("emitter");
  ParticleSystem& p = AddEmitter(object);
  p.burstCount = 8;
  p.emissionRate = 40.0f;
  p.spreadAngle = 90.0f;
  p.Play();
  for (int frame = 0; frame < 60; ++frame) engine.Step(test::kFrame);
  return p.Particles();
}

TEST(ParticleSystem, ASeededRunGivesTheSameParticlesEveryTime) {
  const std::vector<Particle> first = RunSeeded(77), second = RunSeeded(77), other = RunSeeded(78);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  // Starting from the size comparison also guards the loop: other[i] is read only when both lists
  // have the same length.
  bool otherDiffers = other.size() != first.size();
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].position, second[i].position);
    EXPECT_EQ(first[i].velocity, second[i].velocity);
    EXPECT_EQ(first[i].lifetime, second[i].lifetime);
    if (!otherDiffers) otherDiffers = first[i].position != other[i].position;
  }
  EXPECT_TRUE(otherDiffers) << "another seed gives other particles";
}

// Fields.

TEST_F(ParticleSystemTest, TheDefaultsMakeAShortPuffOfSmallSparkles) {
  // What the shipped effects get: they set little beyond colour, loop and duration.
  auto& p = Spawn("effect").AddComponent<ParticleSystem>();
  p.duration = 0.3f;
  p.Play();
  EXPECT_GT(p.Particles().size(), 0u) << "something shows at once";
  Advance(0.3);
  ASSERT_GT(p.Particles().size(), 4u);
  for (const Particle& particle : p.Particles()) {
    EXPECT_GT(particle.size, 0.03f);
    EXPECT_LT(particle.size, 0.5f);
    EXPECT_GT(glm::length(particle.velocity), 0.1f) << "they move";
  }
  // With the 0.3 s before, 1.8 s have passed since Play. Longer default lifetimes or a longer tail
  // of emission would fail here.
  Advance(1.5);
  EXPECT_TRUE(p.Particles().empty()) << "and are gone soon after";
}

struct BadFieldCase {
  const char* name;
  // Runs after the valid settings, so that exactly one field is wrong and the message can name it.
  std::function<void(ParticleSystem&)> spoil;
  const char* message;
};

class ParticleBadField : public test::SceneFixture, public ::testing::WithParamInterface<BadFieldCase> {};

TEST_P(ParticleBadField, IsNamedOnceAndEmitsNothing) {
  // Has to exist before the system plays, as it collects the lines logged during its lifetime.
  test::LogCapture log;
  ParticleSystem& p = AddEmitter(Spawn("sparks"));
  p.burstCount = 5;
  p.emissionRate = 20.0f;
  GetParam().spoil(p);
  // Available before Play, so a caller can check a system's fields without starting it.
  EXPECT_EQ(p.FieldError(), GetParam().message);
  p.Play();
  Step(30);
  EXPECT_TRUE(p.Particles().empty());
  // Counts errors over the whole run: 30 frames with a bad field must log one line, not one per
  // frame.
  int lines = 0;
  for (const auto& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error) ++lines;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error,
                                std::string("ParticleSystem on 'sparks' emits nothing: ") + GetParam().message));
}

// The messages are compared word for word, including how the number is written, so rewording one
// in the system means changing it here. The NaN rate is a case of its own because NaN < 0 is
// false: a check that merely rejects negative values would accept it.
INSTANTIATE_TEST_SUITE_P(
    Fields, ParticleBadField,
    ::testing::Values(
        BadFieldCase{"Lifetime", [](ParticleSystem& p) { p.startLifetime = 0.0f; },
                     "startLifetime is 0; it must be above 0"},
        BadFieldCase{"Rate", [](ParticleSystem& p) { p.emissionRate = -2.0f; },
                     "emissionRate is -2; it must be 0 or more"},
        BadFieldCase{"NaNRate", [](ParticleSystem& p) { p.emissionRate = std::nanf(""); },
                     "emissionRate is nan; it must be 0 or more"},
        BadFieldCase{"Cap", [](ParticleSystem& p) { p.maxParticles = -1; }, "maxParticles is -1; it must be 0 or more"},
        BadFieldCase{"Burst", [](ParticleSystem& p) { p.burstCount = -3; }, "burstCount is -3; it must be 0 or more"},
        BadFieldCase{"Spread", [](ParticleSystem& p) { p.spreadAngle = 200.0f; },
                     "spreadAngle is 200; it must be within 0..180 degrees"},
        BadFieldCase{"Size", [](ParticleSystem& p) { p.startSize = -0.1f; }, "startSize is -0.1; it must be 0 or more"},
        BadFieldCase{"Gravity", [](ParticleSystem& p) { p.gravity.y = INFINITY; }, "gravity is not a finite vector"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
