// The game data folder of a benchmark: where the game would look (BRIMVALE_ASSETS, ./assets, beside
// the program and its parents), then the source tree's assets folder the benchmark was built from,
// so that a benchmark copied out of the build tree still finds it. Without one it stops with a
// message that says where it looked and how to point it at the data, instead of failing later on
// the first file it reads.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"

namespace Bench {

inline std::filesystem::path FindAssetsOrExit(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path found = Engine::Assets::FindDefaultRoot(argv0);
    if (fs::is_directory(found / "scenes", ec)) return fs::absolute(found, ec);
#ifdef BRIMVALE_ASSETS_DIR
    if (fs::is_directory(fs::path(BRIMVALE_ASSETS_DIR) / "scenes", ec)) return BRIMVALE_ASSETS_DIR;
#endif
    std::fprintf(stderr,
                 "%s: no game data folder (a folder 'assets' with 'scenes' in it) in the working folder, "
                 "beside the program or above it, nor where it was built from; set BRIMVALE_ASSETS to "
                 "the game's assets folder\n",
                 argv0 ? argv0 : "benchmark");
    std::exit(2);
}

}  // namespace Bench
