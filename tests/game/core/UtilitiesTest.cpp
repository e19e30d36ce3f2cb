/*
 * Exercises the small helpers the game code leans on: floor division, rounding, axis picking,
 * clamping, random picks and the two kinds of singleton registration. The arithmetic tests are
 * plain calls with expected values, chosen where truncating or rounding the usual way would
 * differ. The singleton tests need a place for registrations to live, so one sets up its own
 * registry beside a bare scene manager, while the other runs whole runtimes in turn.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/MonoSingleton.h"
#include "game/core/Singletons.h"
#include "game/core/Utils.h"

using namespace Brimvale::Utilities;

namespace {
class CameraController : public MonoSingleton<CameraController> {};
class WavesManager : public MonoSingletonNoCheck<WavesManager> {};
// Keeps its registration when destroyed (it lives for the whole run).
class RunLong : public MonoSingletonNoCheck<RunLong> {
protected:
    void OnDestroy() override {}
};
}  // namespace

TEST(ExtensionMethods, FloorDivisionAndRounding) {
    // C++ integer division truncates toward zero, so -3 / 2 would give -1; Div has to round down
    // to -2, while exact quotients such as -4 / 4 stay as they are.
    struct Case {
        int a, b, q;
    } cases[] = {{-1, 2, -1}, {2, 2, 1},   {-2, 2, -1}, {-3, 2, -2},
                 {-1, 4, -1}, {-4, 4, -1}, {-5, 4, -2}, {3, 4, 0}};
    for (auto c : cases) EXPECT_EQ(Div(c.a, c.b), c.q) << c.a << "/" << c.b;
    EXPECT_EQ(Div(Vector2Int(-5, 5), 4), Vector2Int(-2, 1));
    // Halves go to the even neighbour, so 0.5 becomes 0 and 1.5 becomes 2; rounding halves away
    // from zero would give 1 for the first.
    EXPECT_EQ(RoundToInt(Vector2(0.5f, 1.5f)), Vector2Int(0, 2));
    EXPECT_EQ(FloorToInt(Vector2(-0.5f, 0.5f)), Vector2Int(-1, 0));
    EXPECT_EQ(GetXyZ(Vector2(1, 2)), Vector3(1, 0, 2));
    EXPECT_EQ(GetXZ(Vector3(1, 2, 3)), Vector2(1, 3));
    EXPECT_EQ(WithY(Vector3(1, 2, 3), 9), Vector3(1, 9, 3));
}

TEST(Utils, ClampAndRandomPicks) {
    EXPECT_EQ(Utils::Clamp01(-0.1), 0.0);
    EXPECT_EQ(Utils::Clamp01(0.4), 0.4);
    EXPECT_EQ(Utils::Clamp01(3.0), 1.0);
    bool seenTrue = false, seenFalse = false;
    std::vector<int> items{7, 8, 9};
    std::vector<int> counts(3, 0);
    // Three items share 300 draws, about 100 each, so demanding more than 50 leaves ample room for
    // chance.
    for (int i = 0; i < 300; ++i) {
        (Utils::RandomBool() ? seenTrue : seenFalse) = true;
        float r = Utils::RandomRange({2.0f, 3.0f});
        EXPECT_GE(r, 2.0f);
        EXPECT_LE(r, 3.0f);
        ++counts[static_cast<size_t>(RandomItem(items) - 7)];
    }
    EXPECT_TRUE(seenTrue && seenFalse);
    for (int c : counts) EXPECT_GT(c, 50);
}

TEST(Singletons, CheckedAndUncheckedRegistration) {
    Brimvale::Utilities::Singletons singletons;  // the singletons of this run's scenes
    Engine::SceneManager sm;
    Engine::Scene& s = sm.CreateScene("S");
    std::string error;
    // The listener writes to a local by reference, so it is removed as soon as both components
    // exist.
    Engine::Log::SetListener([&](Engine::LogLevel l, std::string_view m) {
        if (l == Engine::LogLevel::Error) error = std::string(m);
    });
    auto* first = s.CreateObject("A").AddComponent<CameraController>();
    auto* second = s.CreateObject("B").AddComponent<CameraController>();
    Engine::Log::SetListener(nullptr);
    EXPECT_NE(error.find("Singleton pattern violation: instance of class CameraController already exists!"),
              std::string::npos)
        << error;
    EXPECT_EQ(CameraController::Instance(), first);
    EXPECT_THROW(Utils::SingletonPattern<CameraController>(nullptr, nullptr), std::logic_error);
    (void)second;

    auto* w1 = s.CreateObject("W1").AddComponent<WavesManager>();
    auto* w2 = s.CreateObject("W2").AddComponent<WavesManager>();
    // Without the check the newest instance takes over silently, where CameraController kept its
    // first.
    EXPECT_EQ(WavesManager::Instance(), w2);
    Engine::Destroy(w1->gameObject());  // destroying either one empties the registration
    sm.EndOfFrame();
    EXPECT_EQ(WavesManager::Instance(), nullptr);
    sm.UnloadAll();
    EXPECT_EQ(CameraController::Instance(), nullptr);
}

TEST(Singletons, EachRunHasItsOwnAndAFinishedRunsAreOutOfReach) {
    {
        // RunLong never unregisters itself, so only the end of the run can clear its entry.
        Engine::Runtime run;
        auto* kept = run.Scenes().CreateScene("S").CreateObject("Kept").AddComponent<RunLong>();
        EXPECT_EQ(RunLong::Instance(), kept);
    }
    EXPECT_EQ(RunLong::Instance(), nullptr) << "the registry went with the run's project container";
    Engine::Runtime next;
    EXPECT_EQ(RunLong::Instance(), nullptr) << "a new run starts with none registered";
    auto* again = next.Scenes().CreateScene("S").CreateObject("Again").AddComponent<RunLong>();
    EXPECT_EQ(RunLong::Instance(), again);
}
