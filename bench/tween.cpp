// Tween updates and creation: per-update cost and allocations in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>
#include "engine/tween/Tweens.h"
#include "support/AllocationCounter.h"

using namespace Engine::Tween;

// Updates n endless tweens on one manager. The callbacks hold raw pointers into values, so the
// vector gets its full size up front; growing it later would leave them dangling.
static void BM_UpdateValueTweens(benchmark::State& st) {
    const int n = st.range(0);
    TweenManager m;
    std::vector<float> values(n);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        To<float>([v] { return *v; }, [v](float f) { *v = f; }, 1, 1, m)
            .SetLoops(Infinite, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    // One update runs before the count is read, so that what only the first one allocates stays
    // out of the steady-state figure.
    m.Update(0.016f, 0.016f);
    long before = AllocationCount();
    for (auto _ : st) m.Update(0.016f, 0.016f);
    st.counters["allocs_per_update"] = double(AllocationCount() - before) / st.iterations();
    // Counts one item per tween and update, which makes the rates for 100 and 10000 tweens
    // comparable.
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_UpdateValueTweens)->Arg(100)->Arg(10000);

// Each sequence drives three neighbouring floats of its own: sequence 2 uses values[6] to
// values[8].
static void BM_UpdateSequences(benchmark::State& st) {
    const int n = st.range(0);
    TweenManager m;
    std::vector<float> values(n * 3);
    for (int i = 0; i < n; ++i) {
        float* a = &values[3 * i];
        float* b = a + 1;
        float* c = a + 2;
        auto seq = NewSequence(m);
        seq.Append(To<float>([a] { return *a; }, [a](float f) { *a = f; }, 1, 0.5f, m))
            .Join(To<float>([b] { return *b; }, [b](float f) { *b = f; }, 1, 0.5f, m))
            .Insert(0.25f, To<float>([c] { return *c; }, [c](float f) { *c = f; }, 1, 0.5f, m))
            .InsertCallback(0.3f, [] {})
            .SetLoops(Infinite, LoopType::Restart);
    }
    m.Update(0.016f, 0.016f);
    long before = AllocationCount();
    for (auto _ : st) m.Update(0.016f, 0.016f);
    st.counters["allocs_per_update"] = double(AllocationCount() - before) / st.iterations();
    // An item here is a whole sequence, not one of the three tweens inside it.
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_UpdateSequences)->Arg(1000);

static void BM_PathTween(benchmark::State& st) {
    TweenManager m;
    Engine::Vector3 pos{0};
    PathOptions o;
    o.lookAhead = 0.02f;
    std::vector<Engine::Vector3> pts = {{0, 0, 0}, {2, 0, 1}, {3, 1, 4}, {0, 0, 6}, {-2, 0, 3}};
    Path([&](Engine::Vector3 p) { pos = p; }, [](Engine::Quaternion) {}, pts, 2, o, m).SetLoops(Infinite);
    m.Update(0.016f, 0.016f);
    long before = AllocationCount();
    for (auto _ : st) m.Update(0.016f, 0.016f);
    st.counters["allocs_per_update"] = double(AllocationCount() - before) / st.iterations();
    // Keeps the compiler from treating the written position as unused.
    benchmark::DoNotOptimize(pos);
}
BENCHMARK(BM_PathTween);

// Measures a tween's creation together with the update that ends it: the 0.016 s step is longer
// than its 0.001 s duration, so tweens do not pile up.
static void BM_CreateTween(benchmark::State& st) {
    TweenManager m;
    float v = 0;
    // Read without a warm-up update, so the manager's first allocations are spread over the
    // iterations.
    long before = AllocationCount();
    for (auto _ : st) {
        To<float>([&] { return v; }, [&](float f) { v = f; }, 1, 0.001f, m);
        m.Update(0.016f, 0.016f);
    }
    st.counters["allocs_per_tween"] = double(AllocationCount() - before) / st.iterations();
}
BENCHMARK(BM_CreateTween);
BENCHMARK_MAIN();
