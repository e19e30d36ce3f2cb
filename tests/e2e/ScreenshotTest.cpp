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
    // One event for the whole run, not one per frame: the counts below rest on a single summary,
    // so a second event would leave it unclear which to read.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_GT(stats[0]["drawCalls"].get<int>(), 0);
    ASSERT_EQ(r.Events("screenshot").size(), 1u);

    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds, which is why every index
    // below steps by 3. The file's own channel count goes to `n` and plays no part.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    // A deep blue-green sea lies below the level; the platform tops are warm and light, their
    // sides darker, and the tops show the seams of their unit cells.
    int warm = 0, darkWarm = 0, sea = 0;
    for (int i = 0; i < w * h; ++i) {
        int red = pixels[i * 3], green = pixels[i * 3 + 1], blue = pixels[i * 3 + 2];
        // The counters are independent, not exclusive: a pixel of (180, 150, 120) raises both
        // `warm` and `darkWarm`, while (230, 200, 170) is over the 210 limit and raises only
        // `warm`.
        if (red > blue + 15 && red > 150) ++warm;
        if (red > blue + 5 && red <= 210 && red > 80) ++darkWarm;
        if (red < 110 && green > red + 30 && blue > red + 40) ++sea;
    }
    // Along a row across the near floor, the seams are short dips of brightness, one per cell.
    auto lum = [&](int x, int y) {
        // Widening `y` first makes the whole offset `size_t` arithmetic. Rows are packed without
        // padding, so pixel (x, y) starts at byte (y * w + x) * 3.
        const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
        // The Rec. 709 weights add up to 1, so brightness stays within 0 to 255.
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    };
    int seams = 0;
    // Multiplying before dividing matters in whole numbers: 85 / 100 alone would be 0 and pick the
    // top row.
    const int row = h * 85 / 100;
    // The margin of 8 keeps `x - 8` and `x + 8` inside the row.
    for (int x = 8; x < w - 8; ++x) {
        const float l = lum(x, row);
        // A seam must be over 15% darker than the floor on both sides, so a plain step from light
        // to dark does not count. The uneven `<=` and `<` count a flat-bottomed dip once: in 200,
        // 150, 150, 200 only the second 150 passes.
        if (l < 0.85f * lum(x - 8, row) && l < 0.85f * lum(x + 8, row) && l <= lum(x - 1, row) &&
            l < lum(x + 1, row))
            ++seams;
    }
    stbi_image_free(pixels);
    // The large areas are measured as shares of the picture, a quarter here and a fiftieth for the
    // sea, so they hold at other picture sizes.
    EXPECT_GT(warm, w * h / 4) << "platform tops";
    EXPECT_GT(darkWarm, 200) << "shaded sides";
    EXPECT_GT(sea, w * h / 50) << "the sea below";
    EXPECT_GE(seams, 5) << "cell seams across the floor";
}

TEST(Screenshot, DeveloperToolsShowOnlyWithDev) {
    // The DEV button is a yellow pill and the frame-rate label a dark plate, both at the top left.
    auto yellowAtTopLeft = [](bool dev) {
        TestSupport::TempDir d;
        std::string png = (d.Path() / "shot.png").string();
        std::vector<std::string> args = {
            "--frames",           "40", "--prefs", (d.Path() / "prefs.json").string(), "--screenshot", png,
            "--screenshot-frame", "30"};
        if (dev) args.push_back("--dev");
        auto r = E2E::RunGame(d.Path(), args, /*drawsWithGl=*/true);
        // The fatal ASSERT macros return without a value, which a lambda returning int cannot do,
        // hence EXPECT here and an explicit return when the picture does not load.
        EXPECT_EQ(r.status, 0) << r.output;
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
        if (!pixels) return -1;
        int yellow = 0;
        // Only the top eighth and left quarter are searched, so yellow elsewhere in the scene does
        // not count.
        for (int y = 0; y < h / 8; ++y)
            for (int x = 0; x < w / 4; ++x) {
                const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
                if (p[0] > 200 && p[1] > 170 && p[2] < 120) ++yellow;
            }
        stbi_image_free(pixels);
        return yellow;
    };
    // The wide gap between the two limits, 400 and 40, leaves room for a few stray yellow pixels
    // in the scene.
    EXPECT_GT(yellowAtTopLeft(true), 400) << "with --dev";
    EXPECT_LT(yellowAtTopLeft(false), 40) << "a player's run";
}

// The shot is asked for at frame 12 of 12, the boundary where a run that stopped before taking it
// would leave no file.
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
    // Both cases must exit with 1, name the picture's path and leave no file there. In the first,
    // the folder `missing` is never created; in the second, frame 20 lies beyond a run of 10.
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
    // A rejected argument exits with 2, unlike the 1 of the failed runs above.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--screenshot-frame must be a whole number from 1"), std::string::npos)
        << r.output;
}
