// The entity world against plain contiguous arrays doing the same work, at 1,000 and 100,000
// entities: copying a template, iterating Translation plus one component, and destroying through
// a command buffer. "per_entity" is the time per entity.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ecs/EntityCommandBuffer.h"
#include "engine/ecs/EntityManager.h"

namespace {
using namespace Engine;
using namespace Engine::Ecs;

/// The shape of a floor cube's motion data.
struct Lift {
    float Start = 0, Distance = 2, Deviation = 0.1f, Addon = 0.5f;
};

// Sets a counter that ends up as seconds per entity. The rate flag multiplies n by the iteration
// count and divides by the measured time, and the invert flag then takes the reciprocal. With n =
// 1,000, 2,000 iterations and 0.01 s measured, the rate is 2e8 per second and the reported figure
// 5 ns. Paused time is not part of it.
void PerEntity(benchmark::State& state, int64_t n) {
    state.counters["per_entity"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The template carries Lift and Translation like its copies, so the queries below must pass over
// entities tagged Prefab. If they matched it, the first clean-up would destroy the template and
// the next iteration would have nothing to copy.
Entity MakeTemplate(EntityManager& em) {
    return em.CreateEntity(Prefab{}, Translation{{1, 0, 2}}, Lift{});
}

// Creation ------------------------------------------------------------------------------------

void BM_Ecs_InstantiateEach(benchmark::State& state) {
    const auto n = state.range(0);
    EntityManager em;
    Entity prefab = MakeTemplate(em);
    // Built once and reused for each clean-up, so it has to match copies made after the query
    // itself.
    EntityQuery copies = em.CreateQuery(QueryDesc().With<Lift>());
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(em.Instantiate(prefab));
        state.PauseTiming();
        // Returns the world to the template alone, off the clock. Without this the population
        // would grow by n in each iteration and later ones would measure a larger world.
        em.DestroyEntity(copies);
        state.ResumeTiming();
    }
    PerEntity(state, n);
}

void BM_Ecs_InstantiateBatch(benchmark::State& state) {
    const auto n = state.range(0);
    EntityManager em;
    Entity prefab = MakeTemplate(em);
    EntityQuery copies = em.CreateQuery(QueryDesc().With<Lift>());
    // The batch call is given no count, so the length of this vector decides how many copies are
    // made. Sizing it here keeps its allocation out of the timing, and each iteration overwrites
    // the handles.
    std::vector<Entity> out(static_cast<size_t>(n));
    for (auto _ : state) {
        em.Instantiate(prefab, out);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        em.DestroyEntity(copies);
        state.ResumeTiming();
    }
    PerEntity(state, n);
}

void BM_Plain_CopyTemplate(benchmark::State& state) {
    const auto n = state.range(0);
    const Translation t{{1, 0, 2}};
    const Lift l{};
    // Nothing is reserved, so the first iteration also pays for growing the three arrays. Clearing
    // keeps their capacity, so later iterations only write elements.
    std::vector<Translation> translations;
    std::vector<Lift> lifts;
    std::vector<uint32_t> ids;
    uint32_t next = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) {
            translations.push_back(t);
            lifts.push_back(l);
            ids.push_back(next++);
        }
        benchmark::DoNotOptimize(ids.data());
        state.PauseTiming();
        translations.clear();
        lifts.clear();
        ids.clear();
        state.ResumeTiming();
    }
    PerEntity(state, n);
}

// Iteration -----------------------------------------------------------------------------------

float Bob(const Lift& l, float now) {
    // With the default Lift and now = 1 this gives 0.5 * (1 - 0 - 1) + 0.1 = 0.1. Both iteration
    // benchmarks call it, so they differ only in how they reach the data.
    return l.Addon * (now - l.Start - l.Distance * 0.5f) + l.Deviation;
}

void BM_Ecs_QueryForEach(benchmark::State& state) {
    const auto n = state.range(0);
    EntityManager em;
    Entity prefab = MakeTemplate(em);
    std::vector<Entity> out(static_cast<size_t>(n));
    em.Instantiate(prefab, out);
    EntityQuery q = em.CreateQuery(QueryDesc().With<Translation, Lift>());
    float now = 1;
    for (auto _ : state) {
        q.ForEach<Translation, const Lift>([now](Translation& t, const Lift& l) { t.Value.y = Bob(l, now); });
        // Moving the time on gives each pass new heights to store instead of repeating the last
        // ones.
        now += 0.01f;
        benchmark::ClobberMemory();
    }
    PerEntity(state, n);
}

void BM_Plain_Loop(benchmark::State& state) {
    const auto n = state.range(0);
    // Same starting values as the template's copies, held in two arrays where index i is one
    // entity.
    std::vector<Translation> translations(static_cast<size_t>(n), Translation{{1, 0, 2}});
    std::vector<Lift> lifts(static_cast<size_t>(n));
    float now = 1;
    for (auto _ : state) {
        for (size_t i = 0; i < translations.size(); ++i) translations[i].Value.y = Bob(lifts[i], now);
        now += 0.01f;
        benchmark::ClobberMemory();
    }
    PerEntity(state, n);
}

// Destruction ---------------------------------------------------------------------------------

void BM_Ecs_CommandBufferDestroy(benchmark::State& state) {
    const auto n = state.range(0);
    EntityManager em;
    Entity prefab = MakeTemplate(em);
    EntityQuery q = em.CreateQuery(QueryDesc().With<Translation, Lift>());
    std::vector<Entity> out(static_cast<size_t>(n));
    EntityCommandBuffer ecb;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous playback destroyed the last set of copies, so this refill brings the count
        // back to n. It is untimed, which leaves recording and playback as the measured work.
        em.Instantiate(prefab, out);
        state.ResumeTiming();
        // Record while iterating, as a system does, then play back.
        q.ForEach<const Lift>([&](Entity e, const Lift&) { ecb.DestroyEntity(e); });
        ecb.Playback(em);
    }
    PerEntity(state, n);
}

void BM_Plain_SwapRemove(benchmark::State& state) {
    const auto n = state.range(0);
    std::vector<Translation> translations;
    std::vector<Lift> lifts;
    // idAt gives the id stored in a row and rowOf the row of an id. They are inverses over the
    // live rows, and each removal has to keep them so.
    std::vector<uint32_t> idAt, rowOf, doomed;
    for (auto _ : state) {
        state.PauseTiming();
        translations.assign(static_cast<size_t>(n), Translation{});
        lifts.assign(static_cast<size_t>(n), Lift{});
        idAt.resize(static_cast<size_t>(n));
        rowOf.resize(static_cast<size_t>(n));
        for (uint32_t i = 0; i < n; ++i) idAt[i] = rowOf[i] = i;
        doomed.clear();
        state.ResumeTiming();
        // Ids are gathered before anything is removed, because removal reorders the rows. This
        // matches the record step of the command buffer version.
        for (size_t row = 0; row < translations.size(); ++row) doomed.push_back(idAt[row]);
        for (uint32_t id : doomed) {
            // The row is looked up at the moment of removal, since earlier removals may have moved
            // the entity. With four entities, removing id 0 puts id 3 in row 0, so when id 3's
            // turn comes it is found there and not in row 3.
            uint32_t row = rowOf[id], last = static_cast<uint32_t>(translations.size() - 1);
            translations[row] = translations[last];
            lifts[row] = lifts[last];
            idAt[row] = idAt[last];
            // Must follow the idAt update, because it uses the id that has just moved into the
            // row. When the row is already the last one, these copies are self-assignments and
            // change nothing. idAt is not shortened, so its entries past the live size are stale
            // and are not read.
            rowOf[idAt[row]] = row;
            translations.pop_back();
            lifts.pop_back();
        }
        benchmark::DoNotOptimize(translations.data());
    }
    PerEntity(state, n);
}

}  // namespace

BENCHMARK(BM_Ecs_InstantiateEach)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Ecs_InstantiateBatch)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Plain_CopyTemplate)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Ecs_QueryForEach)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Plain_Loop)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Ecs_CommandBufferDestroy)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Plain_SwapRemove)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
