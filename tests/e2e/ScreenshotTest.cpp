// A headless screenshot of a level: the platforms are drawn, lit, through the default camera.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "Headless.h"
#include "support/TempDir.h"

TEST(Screenshot, HeadlessShotOfALevelShowsItsPlatforms) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    std::string png = (d.Path() / "level1.png").string();
    auto r = E2E::RunGame(d.Path(),
                          {"--frames", "40", "--prefs", (d.Path() / "prefs.json").string(), "--screenshot",
                           png, "--screenshot-frame", "30"},
                          /*drawsWithGl=*/true);
    ASSERT_EQ(r.status, 0) << r.output;
    auto stats = r.Events("render_stats");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_GT(stats[0]["drawCalls"].get<int>(), 0);
    ASSERT_EQ(r.Events("screenshot").size(), 1u);

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    // The sky is blue; the platform tops are warm and light, their sides darker.
    int warm = 0, darkWarm = 0;
    for (int i = 0; i < w * h; ++i) {
        int red = pixels[i * 3], blue = pixels[i * 3 + 2];
        if (red > blue + 15 && red > 150) ++warm;
        if (red > blue + 5 && red <= 210 && red > 80) ++darkWarm;
    }
    stbi_image_free(pixels);
    EXPECT_GT(warm, w * h / 4) << "platform tops";
    EXPECT_GT(darkWarm, 200) << "shaded sides";
}

TEST(Screenshot, IsOfTheFrameAskedForEvenTheLast) {
    TestSupport::TempDir d;
    std::string png = (d.Path() / "shot.png").string();
    auto r = E2E::RunGame(d.Path(),
                          {"--frames", "12", "--prefs", (d.Path() / "prefs.json").string(), "--screenshot",
                           png, "--screenshot-frame", "12"},
                          /*drawsWithGl=*/true);
    ASSERT_EQ(r.status, 0) << r.output;
    auto shots = r.Events("screenshot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]["frame"], 12);
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(Screenshot, UnwritablePathOrTooShortARunFails) {
    TestSupport::TempDir d;
    struct Case {
        std::string png;
        std::string frames, shotFrame;
        std::string says;
    } cases[] = {
        {(d.Path() / "missing/shot.png").string(), "20", "10", "cannot write the screenshot '"},
        {(d.Path() / "shot.png").string(), "10", "20", "shorter than --screenshot-frame 20"},
    };
    for (const Case& c : cases) {
        auto r = E2E::RunGame(d.Path(),
                              {"--frames", c.frames, "--prefs", (d.Path() / "prefs.json").string(),
                               "--screenshot", c.png, "--screenshot-frame", c.shotFrame},
                              /*drawsWithGl=*/true);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.png), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(c.png));
    }
    // Frames count from 1, as in the trace: there is no frame 0 to take.
    auto r = E2E::RunGame(d.Path(), {"--frames", "5", "--screenshot", (d.Path() / "shot.png").string(),
                                     "--screenshot-frame", "0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--screenshot-frame must be 1 or more"), std::string::npos) << r.output;
}
