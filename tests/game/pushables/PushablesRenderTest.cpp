// Props and coins drawn offscreen on level 0 through the main camera: each in its palette colour,
// and a rising coin's beam-up effect once its rise is over.
#include <gtest/gtest.h>

#include "PushablesFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Screenshot.h"
#include "support/MainViewShot.h"

using namespace PushablesTests;
using Engine::Render::Testing::GlTestWindow;

namespace {

constexpr int kWidth = 360, kHeight = 640;

std::vector<uint8_t> Draw() {
    return TestShots::DrawMainView("pushables", kWidth, kHeight, true);
}

template <typename F>
int Count(const std::vector<uint8_t>& px, F is) {
    return TestShots::CountPixels(px, is);
}
bool Wood(int r, int g, int b) {
    return r > 50 && r < 150 && r >= g && g >= b && r - b > 25 && r - b < 90;
}
bool Green(int r, int g, int b) {
    return g > r + 30 && g > b + 30;
}
bool Gold(int r, int g, int b) {
    return r > 140 && b < 80 && r - b > 100 && g > b;
}
// The beam's sparks: pale yellow, brighter than the floor.
bool Spark(int r, int g, int b) {
    return r >= 233 && g >= 195 && b <= 200 && r - b >= 40;
}

class PushablesRender : public PushablesTest {
protected:
    void SetUp() override {
        GlTestWindow::Get().window->MakeCurrent();
        PushablesTest::SetUp();
        Engine::Screen::SetSize(kWidth, kHeight);
        Scenes().SetActiveScene(*Scenes().GetSceneByName("NLevel 0"));
    }
};

}  // namespace

TEST_F(PushablesRender, PropsAndCoinsShowInTheirColours) {
    Scenes().Instantiate("Crate", Vector3(-2.5f, 0, 8));
    Scenes().Instantiate("Barrel", Vector3(0, 0, 9));
    Scenes().Instantiate("Vase", Vector3(2.5f, 0, 8));
    for (float x : {-1.5f, 0.0f, 1.5f}) Scenes().Instantiate("Coin", Vector3(x, 0, 5.5f));
    run.Frames(2);
    auto before = Draw();
    EXPECT_GT(Count(before, Wood), 250) << "crate and barrel";
    EXPECT_GT(Count(before, Green), 60) << "vase";
    EXPECT_GT(Count(before, Gold), 60) << "coins";

    // A coin at the end of its rise: the coin goes, its light beam shows.
    auto& config = CoinsConfig();
    config.TweenHeight = 1.5f;
    config.TweenSpeed = 6;
    Engine::Transform& coin = Scenes().Instantiate("Coin", Vector3(0, 0, 11)).transform();
    run.Frames(1);
    coin.gameObject().GetComponent<Coins::CoinView>()->Collect();
    run.Frames(18);
    EXPECT_FALSE(coin.gameObject().ActiveSelf());
    auto after = Draw();
    EXPECT_GT(Count(after, Spark), Count(before, Spark) + 15) << "beam-up sparks";
}
