/*
 * Builds a temporary copy of the asset tree out of symbolic links and switches the engine's asset
 * root to it. The folder is made once per process and removed when the static instance is
 * destroyed. Write places an input there, replacing a link with a plain file, while UseFuzzAssets
 * swaps the root for one scope.
 */
#include "fuzz/FuzzAssets.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/core/Assets.h"

namespace Fuzz {

namespace fs = std::filesystem;

namespace {
constexpr const char* kWritable[] = {"scenes", "templates", "configs", "animation"};

bool IsWritable(const std::string& name) {
    for (const char* w : kWritable)
        if (name == w) return true;
    return false;
}
}  // namespace

FuzzAssets& FuzzAssets::Instance() {
    static FuzzAssets folder;
    return folder;
}

FuzzAssets::FuzzAssets() {
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "brimvale-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for fuzzing");
    _base = pattern;
    _root = _base / "assets";
    _scratch = _base / "scratch";
    fs::create_directories(_root);
    fs::create_directories(_scratch);
    // A relative link target would be resolved from the link's own folder, hence the absolute
    // path.
    const fs::path real = fs::absolute(Engine::Assets::Root());
    for (const auto& entry : fs::directory_iterator(real)) {
        const std::string name = entry.path().filename().string();
        if (!IsWritable(name)) {
            fs::create_symlink(entry.path(), _root / name);
            continue;
        }
        fs::create_directories(_root / name);
        for (const auto& file : fs::directory_iterator(entry.path()))
            fs::create_symlink(file.path(), _root / name / file.path().filename());
    }
    // Covers writable folders that the real assets lack.
    for (const char* w : kWritable) fs::create_directories(_root / w);
}

FuzzAssets::~FuzzAssets() {
    std::error_code ec;
    fs::remove_all(_base, ec);
}

void FuzzAssets::Write(const std::string& relative, std::string_view bytes) const {
    fs::path p = _root / relative;
    std::error_code ec;
    fs::remove(p, ec);  // never write through a link into the real assets
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

UseFuzzAssets::UseFuzzAssets() : _previous(Engine::Assets::Root()) {
    // Instance() runs before SetRoot, so on first use it still links from the previous root.
    Engine::Assets::SetRoot(FuzzAssets::Instance().Root());
}

UseFuzzAssets::~UseFuzzAssets() {
    Engine::Assets::SetRoot(_previous);
}

}  // namespace Fuzz
