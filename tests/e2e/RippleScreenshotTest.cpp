// A headless screenshot in the middle of a slash's ripple on level 1: the risen floor cubes are
// drawn, shaded where their sides show, under the HUD.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "Headless.h"
#include "support/TempDir.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Pixels of a region (fractions of the picture) that pass `test`, as a share of the region.
    template <typename F>
    double Share(double x0, double y0, double x1, double y1, F test) const {
        int hits = 0, all = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x, ++all) {
                const unsigned char* p = &rgb[size_t(y * width + x) * 3];
                hits += test(p[0], p[1], p[2]);
            }
        return all ? double(hits) / all : 0;
    }
};

Picture Load(const std::string& file) {
    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &pic.width, &pic.height, &n, 3);
    if (!data) return pic;
    pic.rgb.assign(data, data + size_t(pic.width) * pic.height * 3);
    stbi_image_free(data);
    return pic;
}

// The lit side of a cube or platform: the floor's warm colour, shaded well below its lit top.
bool ShadedFloor(int r, int g, int b) {
    return r > b + 5 && r > 120 && r < 200 && g < r;
}

}  // namespace

TEST(RippleScreenshot, MidRippleShowsRisenCubesUnderTheHud) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    // The tap that starts the level, then a short drag up the screen and the lift at 1.1 s (frame
    // 66): one slash along +Z. The shot is a third of a second later, the front most of the way out.
    const std::string start = R"({"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5},
                                 {"t": 0.65, "pointer": "up"})";
    d.Write("input.json", "[" + start + R"(, {"t": 0.8, "pointer": "down", "x": 0.5, "y": 0.75},
                                             {"t": 0.85, "pointer": "move", "x": 0.5, "y": 0.6},
                                             {"t": 1.1, "pointer": "up"}])");
    d.Write("calm.json", "[" + start + "]");
    const std::string prefs = (d.Path() / "prefs.json").string();
    const std::string shot = (d.Path() / "ripple.png").string(), still = (d.Path() / "still.png").string();
    auto ripple =
        E2E::RunGame(d.Path(),
                     {"--frames", "90", "--prefs", prefs, "--input", (d.Path() / "input.json").string(),
                      "--screenshot", shot, "--screenshot-frame", "86"},
                     /*drawsWithGl=*/true);
    ASSERT_EQ(ripple.status, 0) << ripple.output;
    // The same level started and left alone, for comparison.
    TestSupport::TempDir calmDir;
    auto calm =
        E2E::RunGame(calmDir.Path(),
                     {"--frames", "90", "--prefs", prefs, "--input", (d.Path() / "calm.json").string(),
                      "--screenshot", still, "--screenshot-frame", "86"},
                     /*drawsWithGl=*/true);
    ASSERT_EQ(calm.status, 0) << calm.output;

    auto cubes = ripple.Events("wave_cubes");
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_LT(cubes[0]["frame"].get<int>(), 86);
    const size_t cells = cubes[0]["cells"].size();
    ASSERT_GT(cells, 20u);
    auto stats = ripple.Events("render_stats"), calmStats = calm.Events("render_stats");
    ASSERT_EQ(stats.size(), 1u);
    ASSERT_EQ(calmStats.size(), 1u);
    EXPECT_GE(stats[0]["instances"].get<size_t>(), calmStats[0]["instances"].get<size_t>() + cells)
        << "every cube of the wave is drawn";

    const Picture pic = Load(shot), calmPic = Load(still);
    ASSERT_FALSE(pic.rgb.empty());
    ASSERT_FALSE(calmPic.rgb.empty());
    // Around and ahead of the character, the cubes' shaded sides stand out of the flat floor.
    const double sides = pic.Share(0.1, 0.3, 0.9, 0.6, ShadedFloor);
    const double flat = calmPic.Share(0.1, 0.3, 0.9, 0.6, ShadedFloor);
    EXPECT_GT(sides, flat + 0.03) << "risen cubes in " << shot << " (" << sides << " against " << flat << ")";

    // The HUD over it: the health bar's red fill at the top left, the level title's dark panel with
    // white letters at the top centre, the coin counter's gold at the top right, left of the settings.
    auto red = [](int r, int g, int b) { return r > 180 && g < 110 && b < 110; };
    auto dark = [](int r, int g, int b) { return r < 110 && g < 110 && b < 120; };
    auto white = [](int r, int g, int b) { return r > 225 && g > 225 && b > 225; };
    auto gold = [](int r, int g, int b) { return r > 200 && g > 140 && b < 90; };
    EXPECT_GT(pic.Share(0.08, 0.115, 0.33, 0.13, red), 0.5) << "health bar";
    EXPECT_GT(pic.Share(0.32, 0.025, 0.68, 0.065, dark), 0.3) << "level title panel";
    EXPECT_GT(pic.Share(0.32, 0.025, 0.68, 0.065, white), 0.05) << "level title letters";
    EXPECT_GT(pic.Share(0.63, 0.105, 0.69, 0.145, gold), 0.1) << "coin icon";
}
