/*
 * Steps particle systems by hand and checks how many particles live, where they are and what
 * instance data they yield. Most tests shape an effect from a common base, put it on a fresh
 * object, start it with Play and advance it in fixed steps before reading the result. One test
 * lets the scene manager and the engine clock do the stepping instead. The later tests start named
 * bursts through PlayAt and Prepare, and compare draws from the shared random generator to prove
 * that bursts take nothing from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "support/FreshRun.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ParticleSystemTest : public ::testing::Test {
protected:
    // Seeds the shared generator before each test, so effects with random ranges give the same
    // numbers whichever tests ran earlier.
    void SetUp() override { Random::Seed(7); }

    /// A system with the effect set, not yet playing.
    ParticleSystem& Make(ParticleEffect effect, const std::string& name = "Fx", Transform* parent = nullptr) {
        GameObject& go = scene.CreateObject(name, parent);
        auto* ps = go.AddComponent<ParticleSystem>();
        ps->SetEffect(effect);
        return *ps;
    }
    // The base most tests build on. A life of 10 seconds outlasts the runs and zero speed leaves
    // particles where they were born, so the count changes through emission alone unless a test
    // overrides this.
    static ParticleEffect Effect() {
        ParticleEffect e;
        e.startLifetime = {10, 10};
        e.startSpeed = {0, 0};
        return e;
    }
    // Takes whole steps of dt until the time is covered; a remainder gets a full step, so the run
    // may go past the end by less than dt. The 1e-5 margin stops summed float error from adding a
    // step: 0.1 s at 1/60 is 6 steps, not 7.
    static void Run(ParticleSystem& ps, float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds - 1e-5f; t += dt) ps.Simulate(dt);
    }

    // Members are built in this order and destroyed in reverse. The scene comes out of the
    // manager, so it has to be declared after it, and the fresh run outlives both.
    TestSupport::FreshRun run;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Fx");
};

}  // namespace

TEST_F(ParticleSystemTest, BurstsEmitTheirCountAtTheirTimes) {
    ParticleEffect e = Effect();
    e.duration = 2;
    e.bursts = {{0, 12, 12}, {0.5f, 5, 5, 3, 0.25f}};  // 3 cycles of 5 at 0.5, 0.75, 1.0
    ParticleSystem& ps = Make(e);
    ps.Play();
    ps.Simulate(kFrame);
    EXPECT_EQ(ps.ParticleCount(), 12u);
    // 27 more frames make 28 in all, or 0.467 s, just short of the second burst at 0.5 s.
    Run(ps, 0.45f);
    EXPECT_EQ(ps.ParticleCount(), 12u);
    // Six more frames reach 0.567 s, past the first cycle at 0.5 but not the one at 0.75, so 12 +
    // 5 = 17.
    Run(ps, 0.1f);
    EXPECT_EQ(ps.ParticleCount(), 17u);
    ps.Simulate(1.0f);  // one long frame owes both remaining cycles
    EXPECT_EQ(ps.ParticleCount(), 27u);

    // The same schedule would emit 27. With the cap the first cycle brings 17, the second has room
    // for only 3 of its 5, and the third adds none.
    e.maxParticles = 20;
    ParticleSystem& capped = Make(e, "Capped");
    capped.Play();
    Run(capped, 1.5f);
    EXPECT_EQ(capped.ParticleCount(), 20u);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleEffect e = Effect();
    e.duration = 0.1f;
    e.startLifetime = {0.5f, 0.5f};
    e.bursts = {{0, 10, 10}};
    ParticleSystem& ps = Make(e);
    ps.Play();
    // At 0.45 s the emission time of 0.1 s is long over but the particles, born at the start, have
    // 0.05 s left. That is the state where IsPlaying is false and IsAlive still true.
    Run(ps, 0.45f);
    EXPECT_EQ(ps.ParticleCount(), 10u);
    EXPECT_FALSE(ps.IsPlaying()) << "the duration is over";
    EXPECT_TRUE(ps.IsAlive());
    Run(ps, 0.1f);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, RateAccumulatesAcrossShortAndUnevenFrames) {
    ParticleEffect e = Effect();
    e.duration = 5;
    e.rate = 10;
    // The expected count is the whole part of rate times elapsed time. 63 frames of 1/60 s last
    // 1.05 s and owe 10.5 particles, so 10; five of 0.35 s owe 17.5, so 17; 95 of 0.001 s owe
    // 0.95, so none. A frame of 1/60 s owes only a sixth of a particle, so the fraction has to
    // carry over to the next frame.
    struct Case {
        float dt;
        int frames;
        size_t expected;
    };
    // Counts land mid-way between whole particles, away from rounding.
    const Case cases[] = {{1.0f / 60, 63, 10}, {1.0f / 144, 150, 10}, {0.35f, 5, 17}, {0.001f, 95, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        ParticleSystem& ps = Make(e);
        ps.Play();
        for (int i = 0; i < c.frames; ++i) ps.Simulate(c.dt);
        EXPECT_EQ(ps.ParticleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAtItsMultipleOfNineEightyOne) {
    ParticleEffect e = Effect();
    e.gravity = 2;
    e.bursts = {{0, 1, 1}};
    ParticleSystem& ps = Make(e);
    ps.transform().SetPosition({0, 50, 0});
    ps.Play();
    ps.Simulate(kFrame);  // born at the start of the frame, so already one frame old
    Run(ps, 1.0f - kFrame);
    ASSERT_EQ(ps.ParticleCount(), 1u);
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(p.velocity.y, -2 * 9.81f, 1e-3f);
    // The exact fall after one second is 9.81. Adding up steps of 1/60 s can differ from it by
    // about 19.62 / 120 = 0.16, which is why this tolerance is much wider than the one for
    // velocity.
    EXPECT_NEAR(p.position.y, 50 - 0.5f * 2 * 9.81f, 0.2f);
    EXPECT_NEAR(p.position.x, 0, 1e-5f);
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetimeRunFromTheirFirstToTheirLastKey) {
    ParticleEffect e = Effect();
    e.startLifetime = {1, 1};
    e.startSize = {0.5f, 0.5f};
    e.startColors = {Color{1, 1, 1, 1}};
    // The keys are listed out of time order, yet the checks below expect green at the start, blue
    // halfway and red at the end, so the gradient has to order them itself.
    e.colorOverLifetime =
        ParticleGradient({{1, Color{1, 0, 0, 0}}, {0, Color{0, 1, 0, 1}}, {0.5f, Color{0, 0, 1, 1}}});
    e.sizeOverLifetime = ParticleCurve<float>({{0, 2}, {1, 0}});
    e.bursts = {{0, 1, 1}};
    ParticleSystem& ps = Make(e);
    ps.Play();
    // A step this short emits the particle but leaves it practically at age zero, where the first
    // keys apply.
    ps.Simulate(1e-4f);
    RenderView view;
    std::vector<InstanceData> out;
    ParticleRenderer::BuildInstances(ps, view, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].color.g, 1, 1e-3f);
    EXPECT_NEAR(out[0].color.r, 0, 1e-3f);
    // The length of the matrix's first column is the scale along x, here the start size times the
    // curve's first key.
    EXPECT_NEAR(glm::length(Vector3(out[0].model[0])), 1.0f, 1e-3f) << "size 0.5 x 2";

    // 15 frames bring the age to 0.25 of its life, halfway between the green key at 0 and the blue
    // key at 0.5, so each channel is at 0.5.
    Run(ps, 0.25f);
    // BuildInstances appends to the vector, so without the clear the first entry would still be
    // the one from the earlier call.
    out.clear();
    ParticleRenderer::BuildInstances(ps, view, out);
    EXPECT_NEAR(out[0].color.g, 0.5f, 0.02f) << "linear between keys";
    EXPECT_NEAR(out[0].color.b, 0.5f, 0.02f);

    ps.Simulate(0.745f);  // 0.9952 of its life
    out.clear();
    ParticleRenderer::BuildInstances(ps, view, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].color.r, 1, 0.02f);
    EXPECT_NEAR(out[0].color.a, 0, 0.02f);
    EXPECT_NEAR(glm::length(Vector3(out[0].model[0])), 0, 0.02f);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsLiveParticlesFinish) {
    ParticleEffect e = Effect();
    e.looping = true;
    e.duration = 0.2f;
    e.rate = 100;
    e.startLifetime = {0.5f, 0.5f};
    ParticleSystem& ps = Make(e);
    ps.Play();
    Run(ps, 1.0f);
    EXPECT_TRUE(ps.IsPlaying()) << "a looping effect goes on past its duration";
    const size_t live = ps.ParticleCount();
    // At 100 per second and a life of 0.5 s, births and deaths balance at 50 live particles. One
    // either way allows for where the frames fall.
    EXPECT_NEAR(static_cast<int>(live), 50, 1);
    ps.Stop();
    ps.Simulate(kFrame);
    EXPECT_LE(ps.ParticleCount(), live);
    EXPECT_GT(ps.ParticleCount(), 0u);
    EXPECT_TRUE(ps.IsAlive());
    // With the frame after Stop this is slightly more than a full lifetime, enough for the
    // youngest particle to die.
    Run(ps, 0.5f);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    Run(ps, 0.1f);
    // The first argument includes the children, the second drops the live particles at once
    // instead of letting them finish.
    ps.Stop(true, true);
    EXPECT_EQ(ps.ParticleCount(), 0u) << "stop with clear";
}

TEST_F(ParticleSystemTest, PlayPlaysTheSystemsOfActiveChildren) {
    ParticleEffect e = Effect();
    e.playOnAwake = false;
    e.bursts = {{0, 3, 3}};
    ParticleSystem& root = Make(e, "Root");
    ParticleSystem& child = Make(e, "Child", &root.transform());
    ParticleSystem& grandChild = Make(e, "GrandChild", &child.transform());
    ParticleSystem& hidden = Make(e, "Hidden", &root.transform());
    hidden.gameObject().SetActive(false);

    // False keeps the call to this one system; the default used further down reaches the whole
    // active subtree, grandchildren included.
    root.Play(false);
    EXPECT_TRUE(root.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
    root.Stop(false, true);

    root.Play();
    EXPECT_TRUE(root.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(grandChild.IsPlaying());
    EXPECT_FALSE(hidden.IsPlaying());

    // No step ran between Play and this Stop, so the root has emitted nothing and only its
    // children keep it alive. Asking with false leaves them out.
    root.Stop(false);
    root.Simulate(kFrame);
    EXPECT_TRUE(root.IsAlive()) << "alive while a child plays";
    EXPECT_FALSE(root.IsAlive(false));
    root.Stop();
    EXPECT_FALSE(grandChild.IsPlaying());
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindAMovingEmitterAndLocalOnesFollowIt) {
    ParticleEffect e = Effect();
    e.bursts = {{0, 1, 1}};
    e.render = ParticleRenderMode::Mesh;
    ParticleSystem& world = Make(e, "World");
    e.simulationSpace = ParticleSpace::Local;
    ParticleSystem& local = Make(e, "Local");
    // Both particles are born at the origin in the first step. The emitter then moves and grows
    // before the second, so any difference between the two comes from the simulation space.
    for (ParticleSystem* ps : {&world, &local}) {
        ps->Play();
        ps->Simulate(kFrame);
        ps->transform().SetPosition({5, 0, 0});
        ps->transform().SetLocalScale(Vector3(2));
        ps->Simulate(kFrame);
    }
    std::vector<InstanceData> out;
    ParticleRenderer::BuildInstances(world, {}, out);
    ParticleRenderer::BuildInstances(local, {}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].model[3].x, 0, 1e-5f);
    EXPECT_NEAR(out[1].model[3].x, 5, 1e-5f);
    // The emitter's scale of 2 doubles the particle, so 0.4 rests on a default start size of 0.2,
    // as this test sets none.
    EXPECT_NEAR(glm::length(Vector3(out[1].model[0])), 0.4f, 1e-4f)
        << "local particles scale with the emitter";
}

TEST_F(ParticleSystemTest, BillboardsFaceTheCameraAndShareOneBatchPerMaterial) {
    ParticleEffect e = Effect();
    e.bursts = {{0, 4, 4}};
    e.material = "Effect";
    ParticleSystem& a = Make(e, "A");
    ParticleSystem& b = Make(e, "B");
    e.material = "EffectGlow";
    ParticleSystem& c = Make(e, "C");
    for (ParticleSystem* ps : {&a, &b, &c}) {
        ps->Play();
        ps->Simulate(kFrame);
    }
    RenderView view;
    view.position = {0, 8, -10};
    view.rotation = Math::LookRotation(Vector3(0, -8, 10));
    RenderQueue queue;
    queue.Begin();
    ParticleRenderer::SubmitAll(queue, view);
    queue.Finish(view.position);
    ASSERT_EQ(queue.Ordered().size(), 2u);
    // A and B share a material and merge, 4 + 4 = 8 instances. C has its own and stays a batch of
    // 4.
    EXPECT_EQ(queue.Ordered()[0]->instances.size(), 8u);
    EXPECT_EQ(queue.Ordered()[1]->instances.size(), 4u);

    // The quad's front (+Y of the plane mesh) must point back at the camera, or culling hides it.
    const Matrix4& model = queue.Ordered()[0]->instances[0].model;
    // A w of 0 leaves out the translation, so only the direction is turned, and normalizing
    // removes the particle's size.
    const Vector3 normal = glm::normalize(Vector3(model * Vector4(0, 1, 0, 0)));
    EXPECT_NEAR(glm::dot(normal, -view.Forward()), 1, 1e-4f);
}

TEST_F(ParticleSystemTest, ClockIsGameTimeOrRealTimeAsTheEffectSays) {
    ParticleEffect e = Effect();
    e.rate = 60;
    e.duration = 10;
    ParticleSystem& scaled = Make(e, "Scaled");
    e.unscaledTime = true;
    ParticleSystem& real = Make(e, "Real");
    scaled.Play();
    real.Play();
    // Game time stands still from here, so the scaled system never advances. The other one sees 30
    // frames of 1/60 s, which at 60 per second is 30 particles.
    Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) {
        // The clock has to move on before the scene callbacks, since nothing here calls Simulate
        // and the systems take their step from the engine's time.
        Time::BeginFrame(kFrame);
        scenes.RunStart();
        scenes.RunLateUpdate();
    }
    EXPECT_EQ(scaled.ParticleCount(), 0u);
    EXPECT_NEAR(static_cast<int>(real.ParticleCount()), 30, 1);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    ParticleEffect e = Effect();
    e.shape = ParticleShapeType::Sphere;
    e.radius = 1;
    e.startSpeed = {1, 5};
    e.bursts = {{0, 20, 20}};
    std::vector<Vector3> first;
    for (int run = 0; run < 2; ++run) {
        // Reseeding before the system is made puts both runs at the same point of the sequence, so
        // exact equality of positions can be asked for below.
        Random::Seed(99);
        ParticleSystem& ps = Make(e);
        ps.Play();
        Run(ps, 0.5f);
        for (size_t i = 0; i < ps.ParticleCount(); ++i) {
            if (run == 0) {
                first.push_back(ps.Particles()[i].position);
            } else {
                EXPECT_EQ(ps.Particles()[i].position, first[i]);
            }
        }
    }
    // Guards against a run without particles, in which the comparison loop would pass without
    // comparing anything.
    EXPECT_EQ(first.size(), 20u);
}

TEST_F(ParticleSystemTest, AFinishedEffectWithTheDestroyActionRemovesItsObject) {
    ParticleEffect e = Effect();
    e.duration = 0.1f;
    e.startLifetime = {0.3f, 0.3f};
    e.bursts = {{0, 5, 5}};
    e.stopAction = ParticleStopAction::Destroy;
    ParticleSystem& ps = Make(e);
    ps.Play();
    // At 0.25 s emission is over but the particles live until 0.3 s, so the object must still be
    // there. The next run ends at 0.35 s, after the last has died.
    Run(ps, 0.25f);
    EXPECT_FALSE(ps.gameObject().IsDestroying());
    Run(ps, 0.1f);
    EXPECT_TRUE(ps.gameObject().IsDestroying());
}

TEST_F(ParticleSystemTest, ABurstPlayedAtAPointLeavesTheGamesRandomSequenceAlone) {
    Random::Seed(11);
    // The first two draws after this seed. Once it is seeded again, the next draw must be a after
    // PlayAt and b after the particles are emitted; one stray draw in between would shift the
    // sequence.
    const float a = Random::Value(), b = Random::Value();

    Random::Seed(11);
    ParticleSystem& ps = ParticleSystem::PlayAt(scene, "HitSparks", {2, 1, 3});
    EXPECT_EQ(ps.gameObject().Name(), "HitSparks");
    EXPECT_EQ(ps.transform().Position(), Vector3(2, 1, 3));
    EXPECT_EQ(Random::Value(), a);
    Run(ps, kFrame);
    EXPECT_GT(ps.ParticleCount(), 0u) << "the burst fires on its first step";
    for (const Particle& p : ps.Particles()) EXPECT_LT(glm::length(p.position - Vector3(2, 1, 3)), 1.0f);
    EXPECT_EQ(Random::Value(), b) << "its particles drew from a generator of their own";

    Run(ps, 2.0f);
    EXPECT_FALSE(ps.gameObject().ActiveSelf()) << "its object rests once the sparks are out";
    EXPECT_FALSE(ps.gameObject().IsDestroying());
}

TEST_F(ParticleSystemTest, ARestingBurstPlaysTheNextBurstOfItsEffectInItsScene) {
    ParticleSystem& first = ParticleSystem::PlayAt(scene, "HitSparks", {2, 1, 3});
    ParticleSystem& alongside = ParticleSystem::PlayAt(scene, "HitSparks", {0, 1, 0});
    EXPECT_NE(&alongside, &first) << "a playing burst is not taken";
    // Only the first burst is stepped to its end and comes to rest. The other is never stepped, so
    // it still counts as playing and can't be the one reused.
    Run(first, 2.0f);
    const size_t objects = scene.ObjectCount();

    Random::Seed(11);
    const float a = Random::Value();
    Random::Seed(11);
    ParticleSystem& again = ParticleSystem::PlayAt(scene, "HitSparks", {-4, 1, 5});
    // The resting object itself is woken and moved to the new point, which is why the object count
    // must not change.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_TRUE(again.gameObject().ActiveSelf());
    EXPECT_EQ(again.transform().Position(), Vector3(-4, 1, 5));
    EXPECT_EQ(Random::Value(), a) << "waking it drew nothing from the game's generator";
    Run(again, kFrame);
    EXPECT_GT(again.ParticleCount(), 0u);
    for (const Particle& p : again.Particles()) EXPECT_LT(glm::length(p.position - Vector3(-4, 1, 5)), 1.0f);

    Scene& other = scenes.CreateScene("Other");
    EXPECT_NE(&ParticleSystem::PlayAt(other, "HitSparks", {0, 0, 0}).gameObject().GetScene(), &scene);
}

TEST_F(ParticleSystemTest, PreparedBurstsWaitAndPlayWithoutMakingObjects) {
    ParticleSystem::Prepare(scene, "HitSparks", 2);
    const size_t objects = scene.ObjectCount();
    // The number is how many should be waiting, not how many to add, so a second call with the
    // same number makes nothing.
    ParticleSystem::Prepare(scene, "HitSparks", 2);
    EXPECT_EQ(scene.ObjectCount(), objects) << "as many wait already";

    Random::Seed(11);
    const float a = Random::Value();
    Random::Seed(11);
    ParticleSystem& first = ParticleSystem::PlayAt(scene, "HitSparks", {1, 1, 1});
    // The first burst is still playing, so this call has to take the other prepared one.
    ParticleSystem& second = ParticleSystem::PlayAt(scene, "HitSparks", {-1, 1, 1});
    EXPECT_NE(&first, &second);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(Random::Value(), a) << "a prepared burst draws nothing from the game's generator";
    Run(first, kFrame);
    EXPECT_GT(first.ParticleCount(), 0u);
    for (const Particle& p : first.Particles()) EXPECT_LT(glm::length(p.position - Vector3(1, 1, 1)), 1.0f);

    // Both prepared bursts are in use by now, so the scene grows by exactly one object.
    ParticleSystem::PlayAt(scene, "HitSparks", {0, 1, 0});
    EXPECT_EQ(scene.ObjectCount(), objects + 1) << "a third at once makes its own";
    EXPECT_THROW(ParticleSystem::Prepare(scene, "NoSuchEffect", 1), SceneDataError);
}

TEST_F(ParticleSystemTest, ABurstOfAMissingEffectThrowsAndLeavesNoObject) {
    // The count is taken before the failing call, so an object created for the burst and left
    // behind by the exception would show up.
    const size_t before = scene.RootObjects().size();
    EXPECT_THROW(ParticleSystem::PlayAt(scene, "NoSuchEffect", {0, 0, 0}), SceneDataError);
    EXPECT_EQ(scene.RootObjects().size(), before);
}
