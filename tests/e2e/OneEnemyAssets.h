// The game's assets with one level scene left with a single enemy, for headless runs that need the
// level's last kill soon: every other file is a link to the real one.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace E2E {

/// Makes the assets folder in `d`, with level scene `scene` holding only `enemy`, and returns it.
inline std::filesystem::path OneEnemyAssets(const TestSupport::TempDir& d, int scene,
                                            const nlohmann::json& enemy) {
    namespace fs = std::filesystem;
    const fs::path real = BRIMVALE_ASSETS_DIR, assets = d.Path() / "assets";
    fs::create_directories(assets / "scenes");
    for (auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), assets / e.path().filename());
    const std::string name = "NLevel " + std::to_string(scene) + ".json";
    for (auto& e : fs::directory_iterator(real / "scenes"))
        if (e.path().filename() != name)
            fs::create_symlink(e.path(), assets / "scenes" / e.path().filename());
    nlohmann::json level = nlohmann::json::parse(std::ifstream(real / "scenes" / name));
    bool replaced = false;
    for (auto& o : level["objects"])
        if (o.value("name", "") == "Encounters")
            for (auto& group : o["children"])
                if (group.value("name", "") == "Enemies") {
                    group["children"] = nlohmann::json::array({enemy});
                    replaced = true;
                }
    EXPECT_TRUE(replaced) << name << " has no enemies to replace";
    std::ofstream(assets / "scenes" / name) << level.dump(1);
    return assets;
}

}  // namespace E2E
