// A temporary asset folder for the fuzz entry points: every entry of the real asset folder is
// linked in, and the folders the inputs are written to (scenes, templates, configs, animation) are real
// folders of links, so that a fuzzed file loads beside the real data it refers to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Fuzz {

class FuzzAssets {
public:
    /// The folder of this process, made on first use from the asset root of that moment.
    static FuzzAssets& Instance();
    ~FuzzAssets();
    FuzzAssets(const FuzzAssets&) = delete;
    FuzzAssets& operator=(const FuzzAssets&) = delete;

    /// Writes `bytes` to the relative asset path (in one of the writable folders).
    void Write(const std::string& relative, std::string_view bytes) const;
    const std::filesystem::path& Root() const { return _root; }
    /// A scratch folder for files outside the assets (saves, input scripts, models).
    const std::filesystem::path& Scratch() const { return _scratch; }

private:
    FuzzAssets();
    std::filesystem::path _base;
    std::filesystem::path _root;
    std::filesystem::path _scratch;
};

/// Points the engine's asset root at the fuzz folder for its lifetime, then back.
class UseFuzzAssets {
public:
    UseFuzzAssets();
    ~UseFuzzAssets();
    UseFuzzAssets(const UseFuzzAssets&) = delete;
    UseFuzzAssets& operator=(const UseFuzzAssets&) = delete;

private:
    std::filesystem::path _previous;
};

}  // namespace Fuzz
