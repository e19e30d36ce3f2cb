// Skeletal animation on the CPU, per frame: 50 characters of 30 joints sample their state's clip
// (some of them cross-fading), write their poses, compose their joints' world matrices and pack
// the joint palettes for upload. Skinning itself runs on the GPU. Reports allocations per frame.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/anim/detail/ModelLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/detail/SkinnedQueue.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using namespace Engine::Anim;

namespace {

constexpr int kJoints = 30;
constexpr int kKeys = 16;

// A clip turning every joint a little about a per-joint axis, the root also bobbing.
AnimationClip MakeClip(const char* name, float duration, float phase) {
    AnimationClip clip;
    clip.name = name;
    clip.duration = duration;
    for (int j = 0; j < kJoints; ++j) {
        AnimationTrack t;
        t.node = j;
        t.path = TrackPath::Rotation;
        // The constant y of 1 keeps the vector from having zero length, which normalize could not
        // handle.
        const Vector3 axis = glm::normalize(Vector3(std::sin(j * 1.3f), 1.0f, std::cos(j * 0.7f)));
        for (int k = 0; k < kKeys; ++k) {
            // Dividing by kKeys - 1 puts the last key on the clip's end: over 0.6 s the keys are
            // 0.04 s apart, from 0 to 0.6. The sine below makes one full turn in that time, so a
            // looping clip ends in the pose it began with.
            const float time = duration * k / (kKeys - 1);
            const Quaternion q = glm::angleAxis(0.4f * std::sin(phase + time * 6.283f / duration + j), axis);
            t.times.push_back(time);
            t.values.emplace_back(q.x, q.y, q.z, q.w);
        }
        clip.tracks.push_back(std::move(t));
    }
    // Joint 0 gets this second track beside its rotation. The height swings twice per clip between
    // 0.95 and 1.05, around the rest height of 1 set in MakeCharacter.
    AnimationTrack root;
    root.node = 0;
    root.path = TrackPath::Translation;
    for (int k = 0; k < kKeys; ++k) {
        const float time = duration * k / (kKeys - 1);
        root.times.push_back(time);
        root.values.emplace_back(0, 1 + 0.05f * std::sin(time * 12.566f / duration), 0, 0);
    }
    clip.tracks.push_back(std::move(root));
    return clip;
}

ModelAsset MakeCharacter() {
    ModelAsset m;
    m.file = "bench/Character";
    // A spine of five joints with five limbs of five joints each.
    for (int j = 0; j < kJoints; ++j) {
        ModelNode n;
        n.name = "Joint " + std::to_string(j);
        // Joints 0 to 4 form the spine. Each later multiple of five starts a limb on spine joint
        // (j / 5) % 5, so 5 hangs from 1, 20 from 4 and 25 from the root; the others follow the
        // joint before them. A parent's index is always lower than its child's.
        n.parent = j == 0 ? -1 : (j < 5 ? j - 1 : (j % 5 == 0 ? (j / 5) % 5 : j - 1));
        n.rest.translation = Vector3(0, j == 0 ? 1.0f : 0.15f, 0);
        m.nodes.push_back(n);
    }
    ModelSkin skin;
    // Joint and node indices coincide because the joints are the first nodes added. Identity bind
    // matrices will do, as the benchmark packs palettes but draws nothing.
    for (int j = 0; j < kJoints; ++j) {
        skin.joints.push_back(j);
        skin.inverseBind.push_back(Matrix4(1.0f));
    }
    m.skins.push_back(skin);
    std::vector<Render::SkinnedVertex> vertices(kJoints * 24);
    std::vector<uint32_t> indices;
    // Each joint gets 24 consecutive vertices, so vertex 50 belongs to joint 2.
    for (size_t v = 0; v < vertices.size(); ++v) vertices[v].joints[0] = static_cast<uint16_t>(v / 24);
    for (uint32_t i = 0; i + 2 < vertices.size(); i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
    // The mesh node comes after the joints, at index 30, which leaves the joint numbering used by
    // the clips and the skin intact.
    ModelNode body;
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    m.nodes.push_back(body);
    m.meshes.push_back(
        {"Body", {{std::make_shared<Render::SkinnedMesh>("Body", vertices, indices), Color()}}});
    m.clips.push_back(MakeClip("Run", 0.6f, 0.0f));
    m.clips.push_back(MakeClip("Idle", 2.0f, 1.0f));
    return m;
}

// A scene of identical characters and the queue they submit to. The raw pointers refer to
// components of the scene's objects, so they are usable only while those objects exist; scenes is
// declared first and therefore destroyed last.
struct Crowd {
    SceneManager scenes;
    std::vector<Animator*> animators;
    std::vector<ModelInstance*> models;
    Render::SkinnedQueue queue;

    explicit Crowd(int count) {
        Log::SetLevel(LogLevel::Warning);
        ModelLibrary::Instance().Add("bench/Character", MakeCharacter());
        auto controller = std::make_shared<const AnimatorController>(AnimatorController::FromJson(
            nlohmann::json::parse(R"({ "crossFade": 0.2, "default": "Run", "states": {
                "Run": { "clip": "Run" }, "Idle": { "clip": "Idle" },
                "Attack": { "clip": "Run", "loop": false, "events": [ { "time": 0.3, "name": "OnHit" } ] } } })"),
            "bench/Character.json"));
        Scene& s = scenes.LoadSceneFromData("Bench", {{"objects", nlohmann::json::array()}}, "bench");
        for (int i = 0; i < count; ++i) {
            GameObject& go = s.CreateObject("Character " + std::to_string(i));
            // Integer division makes rows of ten: character 23 stands at x 3, z 2.
            go.transform().SetPosition(Vector3(i % 10, 0, i / 10));
            auto* model = go.AddComponent<ModelInstance>();
            model->SetModel("bench/Character");
            auto* animator = go.AddComponent<Animator>();
            animator->SetController(controller);
            animators.push_back(animator);
            models.push_back(model);
        }
    }
    // Poses are advanced before the models submit, so the queue receives this frame's joints.
    // DoNotOptimize keeps the packed rows from being discarded as unused.
    void Frame() {
        Animator::UpdateAll(1 / 60.0f);
        queue.Begin();
        for (ModelInstance* m : models) m->Submit(queue);
        benchmark::DoNotOptimize(queue.Rows().data());
    }
};

void BM_AnimateCharacters(benchmark::State& st) {
    Crowd crowd(static_cast<int>(st.range(0)));
    const bool blending = st.range(1) != 0;
    // At 1/60 s a frame this is 2 s, ten times the cross-fade and one full Idle clip.
    for (int i = 0; i < 120; ++i) crowd.Frame();  // warm: storage grown, states settled
    long frame = 0;
    // Read after the warm-up, so building the crowd does not count towards the allocations per
    // frame.
    const long before = AllocationCount();
    for (auto _ : st) {
        // Every character switches state every 12 frames: with a 0.2 s fade, always blending.
        if (blending && frame % 12 == 0)
            for (size_t i = 0; i < crowd.animators.size(); ++i)
                crowd.animators[i]->Play((frame / 12 + i) % 3 == 0   ? "Idle"
                                         : (frame / 12 + i) % 3 == 1 ? "Run"
                                                                     : "Attack");
        crowd.Frame();
        ++frame;
    }
    // The figure covers the whole crowd, and includes the Play calls when blending.
    st.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(st.iterations());
    st.counters["joints"] = double(st.range(0) * kJoints);
}

}  // namespace

// The same 50 characters run without state changes, then with them, so the difference between the
// two results is the cost of switching and blending.
BENCHMARK(BM_AnimateCharacters)
    ->Args({50, 0})
    ->Args({50, 1})
    ->ArgNames({"characters", "blending"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
