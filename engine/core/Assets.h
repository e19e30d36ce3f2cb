// Where the game's data files live (assets/ beside the binary's sources, or --assets DIR) and how
// they are read. Asset paths are relative ("scenes/Main.json") and may not leave the asset folder.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class Assets {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    /// The file for a relative asset path. Throws std::invalid_argument for an absolute path or one
    /// that climbs out of the asset folder with "..".
    static std::filesystem::path Path(const std::string& relative);
    static bool Exists(const std::string& relative);
    /// The whole file as text. Throws std::runtime_error naming the file when it cannot be read.
    static std::string ReadText(const std::string& relative);
    /// The asset folder to use when none is given: BRIMVALE_ASSETS, then ./assets, then the
    /// folder next to the executable and its parents.
    static std::filesystem::path FindDefaultRoot(const char* argv0);
};

}  // namespace Engine
