#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace Engine::Ui {
namespace {

// The sprites' manifest nested deep enough to run a recursive copy out of stack: one warning
// naming the file and the place, and the sprites draw without borders.
TEST(SpriteManifest, NestingTooDeepIsAWarningNamingThePlace) {
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "textures");
    std::filesystem::copy_file(std::filesystem::path(BRIMVALE_ASSETS_DIR) / "textures" / "circle.png",
                               dir.Path() / "textures" / "panel.png");
    dir.Write("textures/sprites.json",
              "{\"panel\": {\"border\": " + std::string(60000, '[') + std::string(60000, ']') + "}}");
    std::vector<std::string> warnings;
    Log::SetListener([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    Assets::SetRoot(dir.Path());
    Sprite::ClearCache();
    Sprite panel = Sprite::Load("panel");
    Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    Sprite::ClearCache();
    Log::SetListener({});
    EXPECT_TRUE(panel.HasImage());
    EXPECT_EQ(panel.Border(), Vector4(0));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(
        warnings[0].find("file 'textures/sprites.json', line 1, column 276: lists and objects nest deeper"),
        std::string::npos)
        << warnings[0];
}

// A sprite that is white wherever it is drawn (a shape that images tint) keeps its alpha alone, a
// quarter of the memory, and draws the same (the renderer samples it as white with that alpha); a
// picture with colours keeps them. Either waits in its file until the renderer draws it.
TEST(Sprites, WhiteShapesKeepTheirAlphaAlonePicturesTheirColours) {
    Sprite::ClearCache();
    for (auto [name, channels] : {std::pair{"circle", 1}, std::pair{"vignette", 1}, std::pair{"star", 4}}) {
        SCOPED_TRACE(name);
        Sprite sprite = Sprite::Load(name);
        ASSERT_TRUE(sprite.HasImage());
        const Render::Image2D& image = *sprite.Image();
        EXPECT_EQ(image.channels, channels);
        EXPECT_TRUE(image.pixels.empty()) << "no pixels before the sprite is drawn";
        ASSERT_TRUE(image.remake);
        EXPECT_EQ(image.remake().size(), static_cast<size_t>(image.width) * image.height * channels);
    }
    Sprite::ClearCache();
}

}  // namespace
}  // namespace Engine::Ui
