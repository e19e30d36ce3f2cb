// A headless screenshot of a level: the platforms are drawn, lit, through the default camera.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "Headless.h"
#include "support/TempDir.h"

TEST(Screenshot, HeadlessShotOfALevelShowsItsPlatforms) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    std::string png = (d.Path() / "level1.png").string();
    auto r = E2E::RunGame(d.Path(), {"--frames", "40", "--prefs", (d.Path() / "prefs.json").string(), "--screenshot", png,
                                     "--screenshot-frame", "30"},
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
