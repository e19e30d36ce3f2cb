// A boss drawn offscreen on level 0 through the main camera: standing in its colours, then, killed,
// lying where it fell in the dead boss's grey.
#include <gtest/gtest.h>

#include "EnemiesFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/GameObject.h"
#include "support/MainViewShot.h"

using namespace EnemiesTests;
using Engine::Render::Testing::GlTestWindow;

namespace {

constexpr int kWidth = 360, kHeight = 640;

std::vector<uint8_t> Draw() {
    return TestShots::DrawMainView("enemies", kWidth, kHeight, false);
}

template <typename F>
int Count(const std::vector<uint8_t>& px, F is) {
    return TestShots::CountPixels(px, is);
}
// The boss's bright purple armour (not the sky, the floor or the dead boss's dark grey, which
// keeps a hint of the purple).
bool Purple(int r, int g, int b) {
    return b > g + 40 && r > g + 20 && b > 110;
}

class EnemiesRender : public EnemiesTest {
protected:
    void SetUp() override {
        GlTestWindow::Get().window->MakeCurrent();
        EnemiesTest::SetUp();
        Engine::Screen::SetSize(kWidth, kHeight);
        Scenes().SetActiveScene(*Scenes().GetSceneByName("NLevel 0"));
    }
};

}  // namespace

TEST_F(EnemiesRender, AKilledBossLiesGreyWhereItFell) {
    player.position = Vector3(0, 0, -40);
    EnemyView& boss = *Scenes()
                           .Instantiate("Boss", Vector3(0, 0, 7), Engine::Math::Euler(0, 180, 0))
                           .GetComponent<EnemyView>();
    boss.SetPlayerController(&player);
    boss.SetFinishDude(true);  // stands where it is put
    run.Frames(2);
    auto standing = Draw();
    boss.ApplyWaveImpulse(Wave(boss, 1.0f, {0, 0.5f, 0.866f}));
    boss.ApplyWaveImpulse(Wave(boss, 2.0f, {0, 0.5f, 0.866f}));
    ASSERT_EQ(boss.State(), EEnemyState::Dead);
    run.Frames(90);
    auto dead = Draw();
    EXPECT_GT(Count(standing, Purple), 300);
    EXPECT_LT(Count(dead, Purple), 30);
}
