/*
 * Keeps one asset root for the whole process and resolves relative names against it. Exists and
 * ReadText both go through Path, so a name it rejects throws from either of them. FindDefaultRoot
 * only returns a folder; the root changes through SetRoot alone.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine {
namespace {
std::filesystem::path g_root = "assets";
}

void Assets::SetRoot(std::filesystem::path root) {
    g_root = std::move(root);
}
const std::filesystem::path& Assets::Root() {
    return g_root;
}

std::filesystem::path Assets::Path(const std::string& relative) {
    std::filesystem::path p(relative);
    if (p.is_absolute()) throw std::invalid_argument("asset path '" + relative + "' must be relative");
    // Whole path parts are compared, so "a..b.json" passes, while "a/../b.json" is refused even
    // though it would stay inside the folder.
    for (const auto& part : p)
        if (part == "..")
            throw std::invalid_argument("asset path '" + relative + "' leaves the asset folder");
    return g_root / p;
}

bool Assets::Exists(const std::string& relative) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Path(relative), ec);
}

std::string Assets::ReadText(const std::string& relative) {
    std::filesystem::path file = Path(relative);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read asset '" + relative + "' (" + file.string() + ")");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path Assets::FindDefaultRoot(const char* argv0) {
    // An empty variable counts as unset; any other value is returned without checking that the
    // folder exists.
    if (const char* env = std::getenv("BRIMVALE_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (std::filesystem::is_directory("assets/scenes", ec)) return "assets";
    if (argv0) {
        std::filesystem::path dir = std::filesystem::absolute(argv0, ec).parent_path();
        // Tries the executable's own folder and then up to three levels above it.
        for (int i = 0; i < 4 && !dir.empty(); ++i) {
            if (std::filesystem::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
            dir = dir.parent_path();
        }
    }
    return "assets";
}

}  // namespace Engine
