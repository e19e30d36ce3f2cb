// Props and coins drawn offscreen on level 0 through the main camera: each in its palette colour,
// and a rising coin's beam-up effect once its rise is over.
#include <gtest/gtest.h>

#include "PushablesFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Screenshot.h"

using namespace PushablesTests;
using Engine::Render::Testing::GlTestWindow;

namespace {

constexpr int kWidth = 360, kHeight = 640;

std::vector<uint8_t> Draw() {
    auto& r = *GlTestWindow::Get().renderer;
    r.BeginFrame();
    r.SubmitSceneRenderers();
    Engine::Render::RenderView view = Engine::Render::Renderer::MainView();
    Engine::Render::ParticleRenderer::SubmitAll(r.Queue(), view);
    r.Render(view, kWidth, kHeight);
    auto pixels = Engine::Render::Screenshot::ReadFramebuffer(kWidth, kHeight);
    // BRIMVALE_TEST_SHOTS=<folder> keeps the picture for a look.
    static int shot = 0;
    ++shot;
    if (const char* dir = std::getenv("BRIMVALE_TEST_SHOTS"))
        Engine::Render::Screenshot::WritePng(std::string(dir) + "/pushables-" + std::to_string(shot) + ".png",
                                             kWidth, kHeight, pixels);
    return pixels;
}

// Pixels close to a colour (any shading of it: the hue's channel ratios within a tolerance).
int CountLike(const std::vector<uint8_t>& px, int r, int g, int b) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        float pr = px[i], pg = px[i + 1], pb = px[i + 2];
        float scale = (pr + pg + pb) / float(r + g + b + 1);
        if (scale < 0.45f || scale > 1.5f) continue;
        if (std::abs(pr - r * scale) < 22 && std::abs(pg - g * scale) < 22 && std::abs(pb - b * scale) < 22)
            ++n;
    }
    return n;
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
    EXPECT_GT(CountLike(before, 0xb5, 0x7c, 0x48), 150) << "crate wood";
    EXPECT_GT(CountLike(before, 0x4f, 0xb3, 0x6a), 150) << "green barrel";
    EXPECT_GT(CountLike(before, 0x9a, 0xa3, 0xad), 100) << "stone vase";
    int gold = CountLike(before, 0xff, 0xcc, 0x1f);
    EXPECT_GT(gold, 100) << "coins";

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
    EXPECT_GT(CountLike(after, 0xff, 0xf1, 0xa0), CountLike(before, 0xff, 0xf1, 0xa0) + 20)
        << "beam-up sparks";
}
